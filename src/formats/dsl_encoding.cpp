#include "formats/dsl_encoding.h"

#include "platform/code_page_names.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// The quoted value of the "#SOURCE_CODE_PAGE" header line among the first ASCII lines, or empty.
std::string_view SourceCodePageValue(std::string_view head) {
    constexpr std::string_view kKeyword = "#SOURCE_CODE_PAGE";
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find('\n', start);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, kKeyword.size()) != kKeyword) continue;
        line.remove_prefix(kKeyword.size());
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (open == std::string_view::npos || close == open) return {};
        return line.substr(open + 1, close - open - 1);
    }
    return {};
}

bool HasNonAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

int DslCodePageNamed(std::string_view value) {
    static constexpr struct {
        std::string_view name;
        int codePage;
    } kLingvoNames[] = {
        {"Latin", 1252},      {"Cyrillic", 1251}, {"EasternEuropean", 1250}, {"Greek", 1253},
        {"Turkish", 1254},    {"Hebrew", 1255},   {"Arabic", 1256},          {"Baltic", 1257},
        {"Vietnamese", 1258}, {"Thai", 874},
    };
    for (const auto& known : kLingvoNames)
        if (value == known.name) return known.codePage;
    return CodePageNamed(value);
}

DslEncodingFound DetectDslEncoding(std::string_view head) {
    using By = DslEncodingFound::By;
    const MarkedEncoding mark = SniffByteOrderMark(head);
    if (mark.length != 0) return {mark.encoding, mark.length, 0, By::ByteOrderMark};
    // Without a mark, UTF-16 shows itself by the zero high bytes of its ASCII: "#NAME" or a
    // headword in Latin letters. Count them at odd and at even offsets over the first 512 bytes.
    std::size_t zeroOdd = 0, zeroEven = 0;
    const std::size_t sample = head.size() < 512 ? head.size() : 512;
    for (std::size_t i = 0; i < sample; ++i)
        if (head[i] == '\0') ++(i % 2 ? zeroOdd : zeroEven);
    if (sample >= 2 && zeroOdd * 4 >= sample && zeroOdd > zeroEven * 4)
        return {DslEncoding::Utf16Le, 0, 0, By::ZeroBytes};
    if (sample >= 2 && zeroEven * 4 >= sample && zeroEven > zeroOdd * 4)
        return {DslEncoding::Utf16Be, 0, 0, By::ZeroBytes};
    // Text beyond ASCII that is well-formed UTF-8 is UTF-8, whatever a header says: the header
    // was left from the file's ANSI days. A sequence cut at the sample's end does not count.
    const std::size_t bad = FirstInvalidUtf8(head);
    const std::size_t wellFormed = bad == std::string_view::npos ? head.size() : bad;
    if ((bad == std::string_view::npos || head.size() - bad < 4) &&
        HasNonAscii(head.substr(0, wellFormed)))
        return {DslEncoding::Utf8, 0, 0, By::Utf8Text};
    const int named = DslCodePageNamed(SourceCodePageValue(head));
    if (named != 0) return {DslEncoding::CodePage, 0, named, By::Header};
    return {};
}

}  // namespace tolvek
