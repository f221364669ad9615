#include "app/help_page.h"

#include <QFile>

#include "platform/file_system.h"

namespace tolvek::app {

QString HelpPagePath() {
    return QFile::decodeName((ProgramFolder() / "help" / "help.html").string().c_str());
}

}  // namespace tolvek::app
