#include "formats/markup_plain.h"

#include <array>

namespace tolvek {
namespace {

constexpr bool Dropped(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F;
}

// What plain text's conversion does with each byte.
enum class PlainByte : unsigned char { Kept, Escaped, Space, LineEnd, Dropped };

constexpr std::array<PlainByte, 256> kPlainBytes = [] {
    std::array<PlainByte, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (c == '&' || c == '<' || c == '>')
            bytes[b] = PlainByte::Escaped;
        else if (c == ' ')
            bytes[b] = PlainByte::Space;
        else if (c == '\r' || c == '\n')
            bytes[b] = PlainByte::LineEnd;
        else if (Dropped(c))
            bytes[b] = PlainByte::Dropped;
    }
    return bytes;
}();

}  // namespace

std::string_view WithoutTrailingLineEnds(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

void AppendWordOnOneLine(std::string_view word, std::string& out) {
    for (const char c : word) {
        if (c == '\n' || c == '\r' || c == '\t')
            out.push_back(' ');
        else if (!Dropped(c))
            out.push_back(c);
    }
}

void AppendEscapedHtml(std::string_view text, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
            case '&':
                escaped = "&amp;";
                break;
            case '<':
                escaped = "&lt;";
                break;
            case '>':
                escaped = "&gt;";
                break;
            default:
                continue;
        }
        out.append(text.substr(start, i - start)).append(escaped);
        start = i + 1;
    }
    out.append(text.substr(start));
}

void AppendPlainTextAsHtml(std::string_view text, std::string& out, bool atLineStart) {
    // Most bytes are copied as they stand: the table finds the few that are not, and the runs
    // between them are appended whole.
    bool afterSpace = atLineStart;
    const char* const end = text.data() + text.size();
    const char* run = text.data();
    const char* p = run;
    while (p != end) {
        if (kPlainBytes[static_cast<unsigned char>(*p)] == PlainByte::Kept) {
            do
                ++p;
            while (p != end && kPlainBytes[static_cast<unsigned char>(*p)] == PlainByte::Kept);
            afterSpace = false;
            continue;
        }
        const char c = *p;
        const PlainByte kind = kPlainBytes[static_cast<unsigned char>(c)];
        if (kind == PlainByte::Space && !afterSpace) {
            afterSpace = true;
            ++p;
            continue;
        }
        out.append(run, static_cast<std::size_t>(p - run));
        run = ++p;
        switch (kind) {
            case PlainByte::Space:
                out.append("&nbsp;");
                break;
            case PlainByte::Escaped:
                out.append(c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;");
                afterSpace = false;
                break;
            case PlainByte::LineEnd:
                // A CR before an LF writes nothing: the LF writes the break.
                if (c == '\n' || p == end || *p != '\n') {
                    out.append("<br>");
                    afterSpace = true;
                }
                break;
            case PlainByte::Dropped:
            case PlainByte::Kept:
                break;
        }
    }
    out.append(run, static_cast<std::size_t>(end - run));
}

void AppendHtmlOnOneLine(std::string_view html, std::string& out) {
    out.reserve(out.size() + html.size());
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            out.push_back(' ');
        else if (!Dropped(c))
            out.push_back(c);
    }
}

bool AppendMediaReference(std::string_view name, std::string& out) {
    if (name.empty() || name.find_first_of("<>\r\n") != std::string_view::npos) {
        AppendPlainTextAsHtml(name, out, false);
        return false;
    }
    out.append("<5>").append(name).append("</5>");
    return true;
}

}  // namespace tolvek
