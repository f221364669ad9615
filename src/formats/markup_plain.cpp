#include "formats/markup_plain.h"

namespace tolvek {
namespace {

bool Dropped(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F;
}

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
    // One pass: runs of ordinary text are appended whole, each special character as its HTML.
    bool afterSpace = atLineStart;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* html;
        switch (c) {
            case '&':
                html = "&amp;";
                break;
            case '<':
                html = "&lt;";
                break;
            case '>':
                html = "&gt;";
                break;
            case ' ':
                if (!afterSpace) {
                    afterSpace = true;
                    continue;
                }
                html = "&nbsp;";
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    out.append(text.substr(start, i - start));
                    start = i + 1;  // the LF writes the break
                    continue;
                }
                [[fallthrough]];
            case '\n':
                html = "<br>";
                break;
            default:
                if (Dropped(c)) {
                    out.append(text.substr(start, i - start));
                    start = i + 1;
                    continue;
                }
                afterSpace = false;
                continue;
        }
        out.append(text.substr(start, i - start)).append(html);
        start = i + 1;
        afterSpace = c == ' ' || c == '\r' || c == '\n';
    }
    out.append(text.substr(start));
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
