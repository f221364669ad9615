#pragma once

#include <QString>

namespace tolvek::app {

// help/help.html in the program's own folder, where the build puts it: the help button finds
// it wherever the program was started from.
QString HelpPagePath();

}  // namespace tolvek::app
