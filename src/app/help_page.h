#pragma once

#include <QString>

namespace tolvek::app {

// help/help.html beside the program, where the build puts it, or in the installed data folder
// (../share/tolvek-compiler): the help button finds it wherever the program was started from.
QString HelpPagePath();

}  // namespace tolvek::app
