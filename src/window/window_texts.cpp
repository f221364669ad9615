#include "window/window_texts.h"

namespace tolvek::windowtext {

std::string HelpPageNotFound(const std::string& page) {
    return "Страница справки не найдена: " + page;
}

std::string HelpPageNotOpened(const std::string& page, const std::string& reason) {
    return "Не удалось открыть страницу справки " + page + ": " + reason;
}

}  // namespace tolvek::windowtext
