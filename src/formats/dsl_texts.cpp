/*
 * Words the findings about DSL dictionaries as Russian sentences, built from the arguments alone
 * with no shared state. Pieces of card text mostly pass through Quoted, which trims and shortens
 * them, while file names and directive values are written whole. The functions only word a
 * finding: whether it holds, and the lengths they are given, are settled by the caller. Where one
 * finding has several variants, an enum picks the sentence, and the last variant leaves its switch
 * for the return at the end.
 */
#include "formats/dsl_texts.h"

namespace tolvek::dsltext {

// Takes blanks off the front only; those at the end stay and are shown. An empty or blank text
// gives «».
std::string Quoted(std::string_view text) {
    // Counted in bytes, not characters: 60 bytes are 60 Latin letters but only 30 Cyrillic ones in
    // UTF-8.
    constexpr std::size_t kMost = 60;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (text.size() <= kMost) return "«" + std::string(text) + "»";
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back to where
    // one starts. With one Latin letter before Cyrillic ones, byte 60 is the second half of the
    // letter at 59; the cut becomes 59 and that letter is dropped whole. Reading text[cut] is
    // within bounds because the text is longer than 60 bytes here. The test for 0 ends the loop on
    // bytes that are all continuations.
    std::size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "«" + std::string(text.substr(0, cut)) + "…»";
}

std::string BodyWithoutHeadword(std::string_view line) {
    // The line may come with its indent: Quoted removes it, so the quote starts at the words.
    return "строка с отступом " + Quoted(line) +
           " не следует ни за каким заголовком: карточка без заголовка";
}

std::string HeadwordWithoutBody(std::string_view headword) {
    // The wording says that the file ends after this headword, so it fits only a headword left
    // without a body there.
    return "у заголовка " + Quoted(headword) + " нет строк карточки с отступом: за ним конец файла";
}

std::string NothingToFind(std::string_view headword) {
    return "в заголовке " + Quoted(headword) + " нечего искать: он весь в фигурных скобках";
}

std::string CommentNotClosed() {
    return "комментарий «{{» не закрыт до конца файла: всё после него пропущено";
}

std::string BlankLineInCard(bool inBody) {
    // The explicit std::string is needed: without it the first "+" would add two character
    // pointers, which does not compile.
    return std::string("пустая строка внутри карточки (") +
           (inBody ? "в её теле: прочитана как пустая строка тела"
                   : "после заголовка: карточка продолжается") +
           "); компилятор DSL отбросил бы такую карточку";
}

std::string IncludeMissing(std::string_view name, std::string_view reason) {
    // The reason is put in as it comes, so it has to be a Russian phrase that reads on after the
    // colon. The name is not shortened, since a cut path could not be looked up.
    return "файл \"" + std::string(name) + "\" из #INCLUDE не прочитан: " + std::string(reason);
}

std::string IncludeRecursive(std::string_view name) {
    // For a file that is still being read, so that reading it again would go round in a circle.
    // IncludeRepeated is for one already read to its end.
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
    // The directive is printed as given, so it must come with its "#", as the keywords in
    // DirectiveMissing do.
    return "язык \"" + std::string(value) + "\" в " + std::string(directive) +
           " не из тех, что знает формат DSL";
}

std::string UnknownDirective(std::string_view keyword) {
    return "неизвестная директива " + Quoted(keyword) + ": пропущена";
}

std::string BadBytes() {
    // The escaped bytes are U+FFFD, the replacement character, in UTF-8. A hex escape takes in
    // every hex digit after it, so a digit or a letter from a to f must not follow directly; the
    // closing quote mark ends it.
    return "байты, которые не текст в кодировке файла, показаны знаком «\xEF\xBF\xBD»";
}

std::string SuspendedReference(std::string_view word) {
    // Without a word the sentence would point at an empty «», so it is worded without the quote.
    if (word.empty()) return "ссылка на заголовок, которого в словаре нет";
    return "ссылка на " + Quoted(word) + ": такого заголовка в словаре нет";
}

std::string Place(std::string_view file, long long line) {
    std::string place;
    if (!file.empty()) place = "файл \"" + std::string(file) + "\", ";
    return place + "строка " + std::to_string(line);
}

std::string OptionalNotClosed(std::string_view headword) {
    return "в заголовке " + Quoted(headword) +
           " отсутствует символ закрытия альтернативной части «)»";
}

std::string UnsortedNotClosed(std::string_view headword) {
    return "в заголовке " + Quoted(headword) +
           " отсутствует символ закрытия несортируемой части «}»";
}

std::string OptionalNotOpened(std::string_view headword) {
    // C++ halves the backslashes: the user sees «\)», which is what has to be typed in the
    // dictionary. The other messages that show an escape are written the same way.
    return "в заголовке " + Quoted(headword) +
           " отсутствует символ открытия альтернативной части «(»; «)» как текст пишется «\\)»";
}

std::string UnsortedNotOpened(std::string_view headword) {
    return "в заголовке " + Quoted(headword) +
           " отсутствует символ открытия несортируемой части «{»; «}» как текст пишется «\\}»";
}

std::string OptionalReopened(std::string_view headword) {
    // Told for a second «(» while the first is still open, so optional parts do not nest; the same
    // goes for «{» in UnsortedReopened.
    return "в заголовке " + Quoted(headword) +
           " повторное открытие альтернативной части «(» до её закрытия";
}

std::string UnsortedReopened(std::string_view headword) {
    return "в заголовке " + Quoted(headword) +
           " повторное открытие несортируемой части «{» до её закрытия";
}

std::string OnlyOptional(std::string_view headword) {
    return "заголовок " + Quoted(headword) + " целиком состоит из альтернативной части";
}

std::string EmptyUnsorted(std::string_view headword) {
    return "пустая несортируемая часть «{}» в заголовке " + Quoted(headword);
}

std::string TagInHeadword(std::string_view tag) {
    // The tag comes without its brackets, which are added here. TagNotClosed and the tag messages
    // after it add none and quote the tag as they get it.
    return "тег «[" + std::string(tag) +
           "]» в заголовке не работает: компилятор DSL применяет его только в теле карточки";
}

std::string HeadwordTooLong(std::string_view headword, std::size_t characters) {
    // The count is the caller's and cannot be taken from the quote: a headword of 300 Cyrillic
    // letters shows 30 of them but says 300. The limit is only text here, so it has to be changed
    // together with the test that leads to this message.
    return "слишком длинный заголовок " + Quoted(headword) + ": " + std::to_string(characters) +
           " символов, а компилятор DSL принимает не больше 246";
}

std::string HeadwordTwiceInCard(std::string_view word) {
    return "заголовок " + Quoted(word) + " уже есть в этой карточке";
}

std::string HeadwordRepeated(std::string_view place) {
    // The place is that of the earlier headword; the finding's own position is not part of the
    // text.
    return "такой заголовок уже обработан (" + std::string(place) +
           "); компилятор DSL пропустил бы эту карточку";
}

std::string BackslashAtLineEnd() {
    return "символ «\\» в конце строки не имеет силы и пропущен";
}

std::string CommentNotOpened() {
    return "отсутствуют открывающие комментарий скобки «{{» для «}}»";
}

std::string WordTooLong(std::string_view word, std::size_t characters) {
    // The limit is for one word, not for the whole headword, which has its own of 246. This one
    // too is only written here, not tested.
    return "слишком длинное слово " + Quoted(word) + ": " + std::to_string(characters) +
           " символов, а компилятор DSL принимает не больше 255";
}

std::string HashInLine() {
    return "знак «#» не в начале строки: директива препроцессора должна начинаться с новой "
           "строки, а знак как текст пишется «\\#»";
}

std::string DirectiveNotAtStart(std::string_view keyword) {
    return "директива " + Quoted(keyword) +
           " стоит после карточек файла: директивы пишутся в начале файла";
}

std::string AtMisplaced() {
    return "неправильное использование символа начала подкарточки «@»: подкарточку открывает "
           "«@» в начале строки тела, а как текст он пишется «\\@»";
}

std::string SubcardEmpty(std::string_view heading) {
    return "пустая подкарточка " + Quoted(heading) + ": за её заголовком нет строк";
}

std::string SubcardNotClosed(std::string_view heading) {
    // The last part tells how to mend it: a line of a single «@» ends the block of subcards.
    return "подкарточка " + Quoted(heading) +
           " не окончена: блок подкарточек закрывает строка из одного «@»";
}

std::string SubheadingEmpty() {
    // The same lone «@» that closes an open block is a mistake when none is open, and this is the
    // message for that case.
    return "пустой подзаголовок: «@» без заголовка, а блок подкарточек не открыт";
}

std::string TildeWithoutText(std::string_view headword) {
    return "невозможно подставить пустой заголовок: «~» стоит в карточке, чей заголовок " +
           Quoted(headword) + " весь в фигурных скобках";
}

std::string DirectiveMissing(std::string_view keyword) {
    // The keywords are compared exactly, with "#" and in capitals. Whatever matches neither of the
    // two is told as the missing translation language, so another required directive needs its own
    // line before the last return.
    if (keyword == "#NAME") return "не указано имя словаря (#NAME)";
    if (keyword == "#INDEX_LANGUAGE") return "не указан исходный язык (#INDEX_LANGUAGE)";
    return "не указан язык перевода (" + std::string(keyword) + ")";
}

std::string NameTooLong(std::size_t characters) {
    // Only the length is told, not the name itself.
    return "слишком длинное имя словаря в #NAME: " + std::to_string(characters) +
           " символов, а компилятор DSL принимает не больше 255";
}

std::string DirectiveValueEmpty(std::string_view keyword) {
    return "не указан параметр для директивы " + std::string(keyword);
}

std::string ValueNotQuoted(std::string_view keyword) {
    // This is for a value that is there but stands without quotes; for no value at all there is
    // DirectiveValueEmpty, and for a line of the wrong form DirectiveMalformed.
    return "параметр для директивы " + std::string(keyword) + " должен быть заключён в кавычки";
}

std::string DirectiveEmpty() {
    return "пустая строка препроцессора: «#» без директивы";
}

std::string DirectiveMalformed(std::string_view keyword) {
    return "неверный формат строки директивы " + std::string(keyword) +
           ": за ней пишется значение в кавычках, и ничего после него";
}

std::string DirectiveRepeated(std::string_view keyword, std::string_view kept) {
    // The first value wins. `kept` must therefore be the value in force, not the new one that is
    // dropped.
    return "повторное определение " + std::string(keyword) +
           ": новое значение пропущено, остаётся прежнее \"" + std::string(kept) + "\"";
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
    // A plain «[» in running text may be taken for a tag, so the message adds how to write the
    // bracket as text.
    return "неизвестное имя тега " + Quoted(tag) + " (знак «[» в тексте пишется как «\\[»)";
}

std::string UnknownColour(std::string_view colour) {
    return "неизвестное имя цвета " + Quoted(colour) +
           ": цвета DSL называются по-английски строчными буквами, как в HTML";
}

std::string TagRepeated(std::string_view tag) {
    return "повторный открывающий тег " + Quoted(tag) + ": такой же ещё не закрыт";
}

std::string TagOutOfPlace(std::string_view tag, TagPlace place) {
    // Made once, since every variant quotes the tag.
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
        // This variant and the one after the switch are the reverse of those above: the tag is not
        // inside something that forbids it but lacks the zone it needs around it.
        case TagPlace::PreviewOutsideMedia:
            return "тег " + quoted + " вне [s] и [video]: он допустим только внутри них";
        // Leaves the switch for the return below, so that the function returns a text for whatever
        // value it gets. The enum switches further down end the same way.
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
            // The one shape that does not use the tag: with no «[» there is none to quote, so the
            // caller may pass an empty text.
            return "символ «]» без символа начала тега «[» (в тексте он пишется как «\\]»)";
        case TagShape::ReferenceInName:
            break;
    }
    return "ссылка «<<» внутри имени тега " + quoted;
}

std::string BadTagAttribute(std::string_view tag, TagAttributes what) {
    const std::string quoted = Quoted(tag);
    switch (what) {
        // No attributes at all on a tag that needs them, as against EmptyValue, where an attribute
        // is there but has no value.
        case TagAttributes::Missing:
            return "у тега " + quoted + " нет параметров, а без них он не пишется";
        case TagAttributes::NoneAllowed:
            return "тег " + quoted + " не должен иметь параметров";
        case TagAttributes::OnlyOne:
            return "тег " + quoted + " может иметь только один параметр";
        // A reference has a rule of its own for how many attributes it takes, so it does not share
        // the sentence of OnlyOne.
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

// Takes the attribute's value and not the whole tag, so the sentences name [lang] themselves. A
// language may be given by name or by number: an unknown name, a number that cannot be read as
// one, and a readable number that stands for no known language are told apart.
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
