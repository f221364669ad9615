#pragma once

#include <filesystem>
#include <string>

namespace tolvek::window {

// help/help.html beside the program, where the build puts it, or in the installed data folder
// (../share/tolvek-compiler): the help button finds it wherever the program was started from.
std::filesystem::path HelpPagePath();

// What the window says where the page is not there, or the system could not open it; `page`
// and `reason` UTF-8.
std::string HelpPageNotFound(const std::string& page);
std::string HelpPageNotOpened(const std::string& page, const std::string& reason);

}  // namespace tolvek::window
