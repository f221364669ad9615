#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace tolvek {

// The reason given for a source or media file that is neither a regular file nor a folder.
inline constexpr const char* kNotARegularFile = "это не обычный файл";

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

// The system's text for an errno value.
std::string SystemErrorText(int errorNumber);
// The system's text for an error the standard library reports (on Windows in the user's
// language, as UTF-8).
std::string SystemErrorText(const std::error_code& error);

}  // namespace tolvek
