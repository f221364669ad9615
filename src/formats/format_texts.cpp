#include "formats/format_texts.h"

namespace tolvek::formattext {

std::string MdxLinkToNoKey(std::string_view word, std::string_view target) {
    std::string text = "статья \"";
    text.append(word).append("\" ссылается (@@@LINK) на \"").append(target);
    text.append("\", а такого ключа в словаре нет");
    return text;
}

std::string MdxLinksInACircle(std::string_view word) {
    std::string text = "ссылки @@@LINK статьи \"";
    text.append(word).append("\" идут по кругу");
    return text;
}

std::string BglEntryCutShort() {
    return "запись статьи обрывается раньше своего конца: пропущена";
}

std::string DictzipChunkOverlong(std::uint32_t length) {
    return "блок dictzip распаковывается длиннее своих " + std::to_string(length) +
           " байт, лишнее отброшено";
}

std::string MediaArchiveUnreadable(std::string_view reason) {
    std::string text = "файл словаря с мультимедиа не прочитать";
    if (!reason.empty()) text.append(": ").append(reason);
    return text;
}

}  // namespace tolvek::formattext
