#include "formats/dsl_texts.h"

namespace tolvek::dsltext {

std::string Quoted(std::string_view text) {
    constexpr std::size_t kMost = 60;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (text.size() <= kMost) return "«" + std::string(text) + "»";
    std::size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "«" + std::string(text.substr(0, cut)) + "…»";
}

std::string BodyWithoutHeadword(std::string_view line) {
    return "строка с отступом " + Quoted(line) +
           " не следует ни за каким заголовком: карточка без заголовка";
}

std::string HeadwordWithoutBody(std::string_view headword) {
    return "у заголовка " + Quoted(headword) + " нет строк карточки с отступом: за ним конец файла";
}

std::string NothingToFind(std::string_view headword) {
    return "в заголовке " + Quoted(headword) + " нечего искать: он весь в фигурных скобках";
}

std::string CommentNotClosed() {
    return "комментарий «{{» не закрыт до конца файла: всё после него пропущено";
}

std::string BlankLineInCard(bool inBody) {
    return std::string("пустая строка внутри карточки (") +
           (inBody ? "в её теле: прочитана как пустая строка тела"
                   : "после заголовка: карточка продолжается") +
           "); компилятор DSL отбросил бы такую карточку";
}

std::string IncludeMissing(std::string_view name, std::string_view reason) {
    return "файл \"" + std::string(name) + "\" из #INCLUDE не прочитан: " + std::string(reason);
}

std::string IncludeRecursive(std::string_view name) {
    return "#INCLUDE \"" + std::string(name) +
           "\" включает файл, который уже читается: он не прочитан ещё раз";
}

std::string IncludeRepeated(std::string_view name) {
    return "файл \"" + std::string(name) + "\" из #INCLUDE уже прочитан: он не прочитан ещё раз";
}

std::string IncludeEmptyName() {
    return "в #INCLUDE не указан файл";
}

std::string UnknownCodePage(std::string_view value) {
    return "кодовая страница \"" + std::string(value) +
           "\" в #SOURCE_CODE_PAGE неизвестна: файл прочитан без неё";
}

std::string UnknownLanguage(std::string_view directive, std::string_view value) {
    return "язык \"" + std::string(value) + "\" в " + std::string(directive) +
           " не из тех, что знает формат DSL";
}

std::string UnknownDirective(std::string_view keyword) {
    return "неизвестная директива " + Quoted(keyword) + ": пропущена";
}

std::string BadBytes() {
    return "байты, которые не текст в кодировке файла, показаны знаком «\xEF\xBF\xBD»";
}

std::string SuspendedReference(std::string_view word) {
    if (word.empty()) return "ссылка на заголовок, которого в словаре нет";
    return "ссылка на " + Quoted(word) + ": такого заголовка в словаре нет";
}

}  // namespace tolvek::dsltext
