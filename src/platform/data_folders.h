#pragma once

#include <filesystem>
#include <string>

namespace tolvek {

// The package's name: the installed data folder is <prefix>/share/tolvek-compiler.
inline constexpr const char* kPackageName = "tolvek-compiler";

// A data file of the program: beside the executable when it is there (the build tree, a
// portable copy), otherwise in the installed data folder, ../share/tolvek-compiler beside the
// executable's folder. The first of the two when neither exists.
std::filesystem::path ProgramDataFile(const std::filesystem::path& relative);

// The folder the window writes its dictionaries into: `dictionaries` beside the executable
// when that folder exists and this user may create files in it (a portable copy), otherwise
// UserDictionariesFolder(), created when missing. False, with the system's reason in `error`,
// when it cannot be created.
bool DictionariesFolder(std::filesystem::path& folder, std::string& error);

// The user's own dictionaries folder, whether it exists or not: on Windows
// %LOCALAPPDATA%\tolvek\dictionaries, elsewhere $XDG_DATA_HOME/tolvek/dictionaries (an
// XDG_DATA_HOME that is not an absolute path is ignored, as XDG says).
std::filesystem::path UserDictionariesFolder();

}  // namespace tolvek
