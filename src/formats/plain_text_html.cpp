#include "formats/plain_text_html.h"

namespace tolvek {
namespace {

bool Dropped(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F;
}

std::string_view WithoutTrailingBreaks(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

void AppendPlainTextAsHtml(std::string_view text, std::string& out) {
    text = WithoutTrailingBreaks(text);
    out.reserve(out.size() + text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out.append("<br>");
                break;
            case '\n':
                out.append("<br>");
                break;
            default:
                if (!Dropped(c)) out.push_back(c);
        }
    }
}

void AppendHtmlOnOneLine(std::string_view html, std::string& out) {
    html = WithoutTrailingBreaks(html);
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

void AppendWordOnOneLine(std::string_view word, std::string& out) {
    for (const char c : word) {
        if (c == '\n' || c == '\r' || c == '\t')
            out.push_back(' ');
        else if (!Dropped(c))
            out.push_back(c);
    }
}

}  // namespace tolvek
