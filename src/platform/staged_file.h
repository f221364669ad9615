#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/new_file.h"
#include "platform/output_file.h"

namespace tolvek {

// NAME.unfinished-XXXXXX beside `path`, a new random suffix on each call: where a file is
// written before it is put in place. The name says what a file left by a kill is.
std::filesystem::path UnfinishedNameBeside(const std::filesystem::path& path);

// The one way an output is written: under a temporary name beside its own, created new (no
// link followed, nothing already there touched), and put in place whole by Place; until then
// the output's name keeps whatever it held. Whatever is not placed (a failure, an early
// return) is removed by the destructor. The contents come through Write, or from another
// writer that makes the temporary itself (SQLite, for a compiled dictionary): Temporary()
// names it and Place puts it in place the same way.
class StagedFile {
  public:
    explicit StagedFile(std::filesystem::path target);
    ~StagedFile() { Discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& Temporary() const { return temporary_; }
    // Creates the temporary file; another suffix is taken while one is taken already. False
    // with the system's reason when it cannot be made.
    bool Open(std::string& reason);
    // Buffered: the system is asked once a megabyte. False with the system's reason.
    bool Write(std::string_view bytes, std::string& reason);
    // Writes what is buffered and closes the temporary, which is then complete; the buffer's
    // memory goes with it (an export keeps many finished files until it places them all).
    bool Close(std::string& reason);
    // Closes the temporary unless done, then renames it over the target (PutFileInPlace, with
    // its `writeThrough`).
    ReplaceResult Place(std::string& reason, bool writeThrough = true);
    // After a refused Place: the finished temporary stays for the user to rename by hand.
    void Keep() { kept_ = true; }
    // Closes and removes the temporary unless it was placed or kept.
    void Discard();

  private:
    bool Flush(std::string& reason);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    NewFile file_;
    std::string buffer_;
    bool open_ = false;
    // False while Open has not made the temporary: a name it found taken is not removed.
    bool ours_ = true;
    bool placed_ = false;
    bool kept_ = false;
};

}  // namespace tolvek
