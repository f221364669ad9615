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

namespace {

// One line's text, escaped, with the spaces HTML would fold written as "&nbsp;".
void AppendLine(std::string_view line, std::string& out, bool atLineStart) {
    bool afterSpace = atLineStart;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ' ') {
            afterSpace = false;
            continue;
        }
        if (afterSpace) {
            AppendEscapedHtml(line.substr(start, i - start), out);
            out.append("&nbsp;");
            start = i + 1;
        }
        afterSpace = true;
    }
    AppendEscapedHtml(line.substr(start), out);
}

}  // namespace

void AppendPlainTextAsHtml(std::string_view text, std::string& out, bool atLineStart) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            AppendLine(text.substr(start), out, atLineStart);
            return;
        }
        AppendLine(text.substr(start, end - start), out, atLineStart);
        out.append("<br>");
        atLineStart = true;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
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
