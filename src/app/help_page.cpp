#include "app/help_page.h"

#include <QFile>

#include "platform/data_folders.h"

namespace tolvek::app {

QString HelpPagePath() {
    return QFile::decodeName(ProgramDataFile("help/help.html").string().c_str());
}

}  // namespace tolvek::app
