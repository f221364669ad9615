#pragma once

#include <filesystem>
#include <string>

#include "platform/staged_file.h"

namespace tolvek {

// A compile's output put in place only once it is complete. The compile writes into a
// temporary file beside the output, NAME.unfinished-XXXXXX, which Commit renames over the
// output; until then the output name keeps whatever it held. The destructor removes an
// uncommitted temporary file and its journal. After a kill only those two can be left, and
// their name says what they are.
class StagedOutput {
  public:
    explicit StagedOutput(std::filesystem::path output) : file_(std::move(output)) {}
    ~StagedOutput() { Discard(); }
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    const std::filesystem::path& Output() const { return file_.Target(); }
    const std::filesystem::path& Temporary() const { return file_.Temporary(); }
    std::filesystem::path TemporaryJournal() const;
    // Puts the temporary file in the output's place with the old file's permissions, then
    // removes the replaced file's stale journal (it would be rolled into the new file; until
    // the rename the old file may still need it). False with the
    // reason when that fails; when another program holds the old file open (Windows refuses
    // then) the finished temporary file is kept and the reason names it.
    bool Commit(std::string& reason);
    void Discard();

  private:
    StagedFile file_;
    bool done_ = false;  // placed or kept
};

}  // namespace tolvek
