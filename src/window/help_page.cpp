#include "window/help_page.h"

#include "platform/data_folders.h"

namespace tolvek::window {

std::filesystem::path HelpPagePath() {
    std::filesystem::path page = ProgramDataFile("help/help.html");
    page.make_preferred();
    return page;
}

}  // namespace tolvek::window
