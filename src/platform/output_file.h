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

// Puts the finished file `from` in the place of `to` in one step, written through to the
// disk. The new file gets the old one's permissions, so a replaced dictionary stays as
// private as it was. Unless Replaced, both files stay as they were.
ReplaceResult PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& reason);

}  // namespace tolvek
