#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system_error_text.h"

namespace tolvek {

// The folder that holds the running executable.
std::filesystem::path ProgramFolder();

// True only for an existing regular file (or a link to one); folders and missing paths say no.
bool FileExists(const std::filesystem::path& path);

// Whether the existing file `path`, its links followed, lies in `folder` (its links followed
// too) or below it: a file a link leads out of does not.
bool LiesInFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// Makes `folder` the process's current directory; on failure returns false and puts the
// system's reason into `error`.
bool ChangeCurrentDirectory(const std::filesystem::path& folder, std::string& error);

}  // namespace tolvek
