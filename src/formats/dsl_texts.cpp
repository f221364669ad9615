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

}  // namespace tolvek::dsltext

namespace tolvek::dsltext {

std::string TagNotClosed(std::string_view tag) {
    return "тег " + Quoted(tag) + " не закрыт до конца карточки";
}

std::string CloseWithoutOpen(std::string_view tag) {
    return "закрывающий тег " + Quoted(tag) + " без открывающего";
}

std::string UnknownTag(std::string_view tag) {
    return "неизвестное имя тега " + Quoted(tag) + " (знак «[» в тексте пишется как «\\[»)";
}

std::string UnknownColour(std::string_view colour) {
    return "неизвестное имя цвета " + Quoted(colour) +
           ": цвета DSL называются по-английски строчными буквами, как в HTML";
}

std::string TagRepeated(std::string_view tag) {
    return "повторный открывающий тег " + Quoted(tag) + ": такой же ещё не закрыт";
}

std::string BackslashAtLineEnd() {
    return "символ «\\» в конце строки ничего не экранирует и пропущен";
}

std::string TildeWithoutHeadword() {
    return "«~» подставить нечего: без частей в фигурных скобках заголовок карточки пуст (в "
           "тексте «~» пишется как «\\~»)";
}

std::string TagOutOfPlace(std::string_view tag, TagPlace place) {
    const std::string quoted = Quoted(tag);
    switch (place) {
        case TagPlace::Reference:
            return "тег " + quoted + " внутри ссылки на карточку: теги в ссылках запрещены";
        case TagPlace::Url:
            return "тег " + quoted + " внутри [url]: теги в URL запрещены";
        case TagPlace::Media:
            return "тег " + quoted + " внутри [s] или [video]: там допустим только [preview]";
        case TagPlace::Preview:
            return "тег " + quoted + " внутри [preview]: теги в нём запрещены";
        case TagPlace::Transcription:
            return "тег " + quoted + " внутри транскрипции [t]: теги в ней запрещены";
        case TagPlace::NestedReference:
            return "ссылка " + quoted + " внутри другой ссылки: вложенные ссылки запрещены";
        case TagPlace::PreviewOutsideMedia:
            return "тег " + quoted + " вне [s] и [video]: он допустим только внутри них";
        case TagPlace::ExclusionOutsideIndex:
            break;
    }
    return "тег " + quoted + " вне зон индексации: он допустим только внутри [trn], [ex] или [com]";
}

std::string MalformedTag(std::string_view tag, TagShape shape) {
    const std::string quoted = Quoted(tag);
    switch (shape) {
        case TagShape::NoName:
            return "не указано имя тега: " + quoted;
        case TagShape::BadNameCharacter:
            return "недопустимый символ в имени тега " + quoted;
        case TagShape::NameExtension:
            return "расширение имени у тега " + quoted + " запрещено";
        case TagShape::MarginAboveNine:
            return "отступ " + quoted + " больше 9";
        case TagShape::SecondBracket:
            return "второй символ «[» внутри тега " + quoted;
        case TagShape::NoClosingBracket:
            return "у тега " + quoted + " нет символа конца «]» до конца строки";
        case TagShape::NoOpeningBracket:
            return "символ «]» без символа начала тега «[» (в тексте он пишется как «\\]»)";
        case TagShape::ReferenceInName:
            break;
    }
    return "ссылка «<<» внутри имени тега " + quoted;
}

std::string BadTagAttribute(std::string_view tag, TagAttributes what) {
    const std::string quoted = Quoted(tag);
    switch (what) {
        case TagAttributes::Missing:
            return "у тега " + quoted + " нет параметров, а без них он не пишется";
        case TagAttributes::NoneAllowed:
            return "тег " + quoted + " не должен иметь параметров";
        case TagAttributes::OnlyOne:
            return "тег " + quoted + " может иметь только один параметр";
        case TagAttributes::RefCount:
            return "неверное количество параметров у тега ссылки " + quoted;
        case TagAttributes::Unknown:
            return "неизвестный параметр в теге " + quoted;
        case TagAttributes::EmptyName:
            return "не указано имя параметра в теге " + quoted;
        case TagAttributes::BadName:
            return "недопустимый символ в имени параметра тега " + quoted;
        case TagAttributes::EmptyValue:
            return "не задано значение параметра в теге " + quoted;
        case TagAttributes::QuoteNotClosed:
            return "незакрытые кавычки в параметрах тега " + quoted;
        case TagAttributes::WrongQuotes:
            return "недопустимые кавычки в параметре тега " + quoted +
                   ": значение берётся в двойные кавычки";
        case TagAttributes::BadFormat:
            break;
    }
    return "неверный формат параметров тега " + quoted + ": пишется имя=\"значение\"";
}

std::string UnknownTagLanguage(std::string_view value, TagLanguage what) {
    switch (what) {
        case TagLanguage::UnknownName:
            return "язык " + Quoted(value) + " в [lang] не из тех, что знает формат DSL";
        case TagLanguage::NotANumber:
            return "идентификатор языка " + Quoted(value) + " в [lang] не число";
        case TagLanguage::UnknownId:
            break;
    }
    return "идентификатор языка " + Quoted(value) + " в [lang] не из тех, что знает формат DSL";
}

}  // namespace tolvek::dsltext
