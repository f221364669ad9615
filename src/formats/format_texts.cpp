#include "formats/format_texts.h"

namespace tolvek::formattext {

std::string MediaArchiveUnreadable(std::string_view reason) {
    std::string text = "файл словаря с мультимедиа не прочитать";
    if (!reason.empty()) text.append(": ").append(reason);
    return text;
}

std::string XmlElementNotClosed(std::string_view name) {
    std::string text = "XML: файл кончился, а элемент <";
    text.append(name).append("> не закрыт");
    return text;
}

std::string XmlEndedInside(std::string_view what) {
    std::string text = "XML: файл кончился внутри ";
    text.append(what);
    return text;
}

std::string XmlEndedInsideTag(std::string_view quotedTag) {
    std::string text = "XML: файл кончился внутри тега ";
    text.append(quotedTag);
    return text;
}

std::string XmlTagNotRead(std::string_view quotedTag) {
    std::string text = "XML: не разобран тег ";
    text.append(quotedTag);
    return text;
}

std::string XmlCloseWithoutOpen(std::string_view name) {
    std::string text = "XML: закрывающий тег </";
    text.append(name).append("> без открывающего");
    return text;
}

std::string XmlCloseNotExpected(std::string_view name, std::string_view expected) {
    std::string text = "XML: закрывающий тег </";
    text.append(name).append("> там, где ждали </").append(expected).append(">");
    return text;
}

std::string XmlSecondRoot(std::string_view name) {
    std::string text = "XML: второй корневой элемент <";
    text.append(name).append(">");
    return text;
}

std::string XdxfOtherRoot(std::string_view name) {
    std::string text = "это не XDXF: первый элемент — <";
    text.append(name).append(">, а не <xdxf>");
    return text;
}

std::string LsdMediumBroken(std::string_view name) {
    std::string text = "его файл ";
    text.append(name).append(" не распаковать: данные повреждены");
    return text;
}

std::string LsdLanguages(std::string_view source, std::string_view target) {
    std::string text = "Языки: ";
    text.append(source).append(" → ").append(target);
    return text;
}

}  // namespace tolvek::formattext
