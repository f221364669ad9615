#include "window/help_page.h"

#include "platform/data_folders.h"

namespace tolvek::window {

std::filesystem::path HelpPagePath() {
    std::filesystem::path page = ProgramDataFile("help/help.html");
    page.make_preferred();
    return page;
}

std::string HelpPageNotFound(const std::string& page) {
    return "Страница справки не найдена: " + page;
}

std::string HelpPageNotOpened(const std::string& page, const std::string& reason) {
    return "Не удалось открыть страницу справки " + page + ": " + reason;
}

}  // namespace tolvek::window
