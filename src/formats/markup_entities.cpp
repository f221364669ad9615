#include "formats/markup_entities.h"

#include "formats/markup_plain.h"

#include "platform/utf8.h"

namespace tolvek {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Longer references than this are not references: it keeps a stray '&' from scanning far.
constexpr std::size_t kLongestReference = 32;

}  // namespace

bool ReadCharacterReference(std::string_view text, std::size_t pos, char32_t& codePoint,
                            std::size_t& length) {
    const std::size_t semicolon = text.find(';', pos);
    if (semicolon == std::string_view::npos || semicolon - pos > kLongestReference) return false;
    const std::string_view body = text.substr(pos + 1, semicolon - pos - 1);
    length = semicolon - pos + 1;
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        std::uint32_t value = 0;
        for (const char c : digits) {
            const int d = hex ? HexValue(c) : (IsAsciiDigit(c) ? c - '0' : -1);
            if (d < 0) return false;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            if (value > 0x10FFFF) return false;
        }
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return false;
        codePoint = value;
        return true;
    }
    static constexpr struct {
        std::string_view name;
        char32_t codePoint;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& named : kNamed) {
        if (body == named.name) {
            codePoint = named.codePoint;
            return true;
        }
    }
    return false;
}

void AppendWithReferencesResolved(std::string_view raw, std::string& out) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char32_t cp = 0;
        std::size_t length = 0;
        if (raw[i] == '&' && ReadCharacterReference(raw, i, cp, length)) {
            AppendCodePoint(cp, out);
            i += length - 1;
        } else {
            out.push_back(raw[i]);
        }
    }
}

void AppendCharacterAsHtml(char32_t codePoint, std::string& out) {
    switch (codePoint) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '\n':
        case '\r':
            out.append(kHtmlLineBreak);
            break;
        default:
            AppendCodePoint(codePoint, out);
    }
}

bool IsNamedReference(std::string_view text, std::size_t pos, std::size_t& length) {
    std::size_t i = pos + 1;
    if (i >= text.size() || !IsAsciiLetter(text[i])) return false;
    while (i < text.size() && i - pos <= kLongestReference &&
           (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i])))
        ++i;
    if (i >= text.size() || text[i] != ';') return false;
    length = i - pos + 1;
    return true;
}

}  // namespace tolvek
