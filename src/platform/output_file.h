#pragma once

#include <filesystem>
#include <string>

namespace tolvek {

enum class CreateResult {
    Created,
    Exists,  // something already has the name; it was not touched
    Failed,  // the system's reason is given
};

// Creates `path` as an empty file only when nothing has that name yet, in one step, so two
// programs racing for a name never both get it.
CreateResult CreateNewFile(const std::filesystem::path& path, std::string& reason);

enum class ReplaceResult {
    Replaced,
    TargetInUse,  // another program holds the old file open (Windows refuses then)
    Failed,
};

// Puts the finished file `from` in the place of `to` in one step. Unless Replaced, both files
// keep their names and contents (the reason is given).
// POSIX: `from` first gets the permission bits of the file it replaces, so a replaced
// dictionary stays as private as it was (when that fails, nothing is renamed: Failed); then
// rename(2) replaces `to`, and an fsync of the folder writes the new name through to the
// disk (a folder that cannot be synced, as some file systems refuse, does not undo the
// replacement).
// Windows: MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH, which
// returns once the move is on the disk; the new file keeps the security it was created with,
// inherited from its folder like the old one's. TargetInUse when another program holds `to`
// open.
ReplaceResult PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& reason);

}  // namespace tolvek
