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
// keep their names and contents (the reason is given). What goes to the disk before it returns
// is the new name, not `from`'s contents: on either system those are as durable as the caller
// made them (a compiled dictionary's are, SQLite's commits sync them; the text files that
// --convert and --export write are not synced).
// POSIX: `from` first gets the permission bits of the file it replaces, so a replaced
// dictionary stays as private as it was (when that fails, nothing is renamed: Failed); then
// rename(2) replaces `to`, and an fsync of the folder asks for the new name on the disk. A
// folder that cannot be opened or synced (some file systems refuse) is passed over unreported:
// the replacement stands, only not written through.
// Windows: MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH, which
// returns once the move (the name) is on the disk; the new file keeps the security it was
// created with, inherited from its folder like the old one's. TargetInUse when another program
// holds `to` open.
// With `writeThrough` false the rename alone is done, not waited on to reach the disk: for
// the many files of an export, whose contents are not synced either (a folder sync each would
// cost seconds for thousands of media files).
ReplaceResult PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& reason, bool writeThrough = true);
#ifdef _WIN32
// What a refused MoveFileExW (its GetLastError) means for the replacement: a sharing or lock
// violation is another program's open handle; so is "access denied" while `to` still exists,
// which is how some systems (and wine) answer whatever the sharing.
ReplaceResult RefusedReplacement(unsigned long error, bool targetExists);
#endif

}  // namespace tolvek
