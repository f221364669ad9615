#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/interrupt_guard.h"
#include "platform/staged_file.h"

namespace tolvek {

// Everything one export writes: each file staged beside its place and put in place together
// with the others once all are written, or else removed with the folders the export made, so
// a failed or interrupted export leaves the folder as it found it. Every temporary file and
// made folder is also left to the interrupt guard to remove, should the export not stop.
class ExportFiles {
  public:
    explicit ExportFiles(InterruptGuard& interrupts) : interrupts_(interrupts) {}
    ~ExportFiles() { Discard(); }
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    // A staged file for `target`, open for writing; nullptr with the reason (the system's,
    // unframed) when it cannot be made.
    StagedFile* Stage(const std::filesystem::path& target, std::string& reason);
    // Removes the file staged last: its contents could not be had.
    void DiscardLast();
    // A folder the export made, removed with the files unless they are placed.
    void MadeFolder(const std::filesystem::path& folder);
    // Puts every file in place, the last staged first. When one cannot be, the files put in
    // place where nothing was are removed again (a file replaced with --force is gone), the
    // rest discarded, and false returned with the reason.
    bool PlaceAll(std::string& reason);
    // Removes every temporary file and then the folders made, unless placed.
    void Discard();

  private:
    struct Staged {
        std::unique_ptr<StagedFile> file;
        bool existed = false;  // something had the target's name when it was staged
    };

    InterruptGuard& interrupts_;
    std::vector<Staged> files_;
    std::vector<std::filesystem::path> folders_;
    bool placed_ = false;
};

}  // namespace tolvek
