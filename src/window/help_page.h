#pragma once

#include <filesystem>
#include <string>

namespace tolvek::window {

// help/help.html beside the program, where the build puts it, or in the installed data folder
// (../share/tolvek-compiler): the help button finds it wherever the program was started from.
std::filesystem::path HelpPagePath();

}  // namespace tolvek::window
