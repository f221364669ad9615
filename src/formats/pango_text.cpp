#include "formats/pango_text.h"

#include <vector>

#include "formats/plain_text_html.h"

namespace tolvek {
namespace {

// The value of attribute `name` in a tag's text, without its quotes; empty when absent.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t')) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        if (i >= tag.size()) return {};
        const char quote = tag[i];
        if (quote != '"' && quote != '\'') return {};
        const std::size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos) return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

bool SafeColour(std::string_view colour) {
    if (colour.empty()) return false;
    for (const char c : colour)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '#'))
            return false;
    return true;
}

}  // namespace

void AppendPangoAsHtml(std::string_view markup, std::string& out) {
    std::vector<bool> spanHasColour;
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t open = markup.find('<', i);
        const std::string_view text =
            markup.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i);
        // Text between tags: its line breaks, and nothing else, change.
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
            if (text[k] == '\n' || text[k] == '\r')
                out.append("<br>");
            else if (text[k] == '>')
                out.append("&gt;");
            else if (static_cast<unsigned char>(text[k]) >= 0x20 || text[k] == '\t')
                out.push_back(text[k]);
        }
        if (open == std::string_view::npos) break;
        const std::size_t close = markup.find('>', open);
        if (close == std::string_view::npos) {
            out.append("&lt;");
            AppendPlainTextAsHtml(markup.substr(open + 1), out);
            break;
        }
        const std::string_view tag = markup.substr(open + 1, close - open - 1);
        i = close + 1;
        if (tag.starts_with("span")) {
            const std::string_view colour = !Attribute(tag, "foreground").empty()
                                                ? Attribute(tag, "foreground")
                                                : Attribute(tag, "color");
            spanHasColour.push_back(SafeColour(colour));
            if (spanHasColour.back()) out.append("<font color=").append(colour).append(">");
        } else if (tag == "/span") {
            if (!spanHasColour.empty()) {
                if (spanHasColour.back()) out.append("</font>");
                spanHasColour.pop_back();
            }
        } else {
            out.push_back('<');
            AppendHtmlOnOneLine(tag, out);
            out.push_back('>');
        }
    }
    while (!out.empty() && out.ends_with("<br>"))
        out.resize(out.size() - 4);
}

}  // namespace tolvek
