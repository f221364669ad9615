#include "formats/markup_plain.h"

namespace tolvek {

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
    std::size_t start = 0;
    for (std::size_t end = html.find_first_of("\r\n"); end != std::string_view::npos;
         end = html.find_first_of("\r\n", start)) {
        out.append(html.substr(start, end - start)).push_back(' ');
        start = end + (html[end] == '\r' && end + 1 < html.size() && html[end + 1] == '\n' ? 2 : 1);
    }
    out.append(html.substr(start));
}

bool AppendMediaReference(std::string_view name, std::string& out) {
    if (name.empty() || name.find_first_of("<>\r\n") != std::string_view::npos) {
        AppendEscapedHtml(name, out);
        return false;
    }
    out.append("<5>").append(name).append("</5>");
    return true;
}

}  // namespace tolvek
