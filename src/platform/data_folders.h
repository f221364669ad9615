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
// when that folder exists, otherwise $XDG_DATA_HOME/tolvek/dictionaries (by default
// ~/.local/share/tolvek/dictionaries), created when missing. False, with the system's reason
// in `error`, when it cannot be created.
bool DictionariesFolder(std::filesystem::path& folder, std::string& error);

}  // namespace tolvek
