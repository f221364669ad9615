/*
 * Builds the Russian notices by setting offsets, names and reasons into fixed phrases. The
 * functions share no state, and each returns a string of its own, so the views passed in need to
 * live only for the call. Numbers go through std::to_string and are joined with +, while views are
 * appended, since a string and a view are not joined by + in the same way.
 */
#include "formats/format_texts.h"

namespace tolvek::formattext {

std::string MediaArchiveUnreadable(std::string_view reason) {
    std::string text = "файл словаря с мультимедиа не прочитать";
    // The colon comes only with a reason, so an empty one leaves no dangling ": ".
    if (!reason.empty()) text.append(": ").append(reason);
    return text;
}

std::string LsaIndexCut(std::int64_t offset) {
    return "оглавление звукового архива LSA обрывается: файл кончился на байте " +
           std::to_string(offset);
}

std::string LsaRecordUnknown(std::int64_t offset, unsigned kind) {
    return "в оглавлении звукового архива LSA на байте " + std::to_string(offset) +
           " запись неизвестного вида " + std::to_string(kind);
}

std::string LsaNameTooLong(std::int64_t offset) {
    return "в оглавлении звукового архива LSA на байте " + std::to_string(offset) +
           " имя звука без конца";
}

std::string VorbisNotOpened(std::int64_t offset, std::string_view why) {
    std::string text = "звуки архива с байта " + std::to_string(offset) + " не прочитать: ";
    text.append(why);
    return text;
}

// The second number is the frame just after the sound: first 100, count 50 and total 120 read as
// "с 100 по 150", with 120 in the stream.
std::string VorbisPastEnd(std::uint64_t first, std::uint64_t count, std::uint64_t total) {
    return "звук занимает отсчёты с " + std::to_string(first) + " по " +
           std::to_string(first + count) + ", а в потоке Ogg Vorbis их " + std::to_string(total);
}

std::string VorbisCut(std::uint64_t at, std::uint64_t end) {
    return "поток Ogg Vorbis кончился на отсчёте " + std::to_string(at) + ", а звук идёт до " +
           std::to_string(end);
}

std::string VorbisBroken(std::uint64_t at, std::string_view why) {
    std::string text = "поток Ogg Vorbis не прочитать у отсчёта " + std::to_string(at) + ": ";
    text.append(why);
    return text;
}

std::string XmlElementNotClosed(std::string_view name) {
    std::string text = "XML: файл кончился, а элемент <";
    text.append(name).append("> не закрыт");
    return text;
}

// `what` follows "внутри" directly, so it must be in the genitive, as kXmlComment is.
std::string XmlEndedInside(std::string_view what) {
    std::string text = "XML: файл кончился внутри ";
    text.append(what);
    return text;
}

// The tag goes in as given; the caller supplies brackets or quotes, unlike the functions here that
// take a bare name and add the brackets.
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

// The order of arguments matters: the tag found comes first, the one awaited second. With "b" and
// "i" the notice says that b was closed where i was expected.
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

// Begins in lower case with "его", so it reads as the continuation of a text that has already
// named the dictionary.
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
