#include "formats/format_texts.h"

namespace tolvek::formattext {

std::string MediaArchiveUnreadable(std::string_view reason) {
    std::string text = "файл словаря с мультимедиа не прочитать";
    if (!reason.empty()) text.append(": ").append(reason);
    return text;
}

}  // namespace tolvek::formattext
