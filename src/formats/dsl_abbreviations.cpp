/*
 * Maps abbreviation labels to their full forms and builds a title attribute from them.
 * TitleAttribute puts the stored form between single quotes unchanged, so its quotes must already
 * be entities, as DslTitleText writes them.
 */
#include "formats/dsl_abbreviations.h"

namespace tolvek {

void DslAbbreviations::Add(std::string label, std::string full) {
    if (label.empty() || full.empty()) return;
    // emplace leaves an existing entry alone, so the first full form of a repeated label stands.
    forms_.emplace(std::move(label), std::move(full));
}

std::string DslAbbreviations::TitleAttribute(std::string_view rest) const {
    if (forms_.empty()) return {};
    const std::size_t close = rest.find("[/p]");
    if (close == std::string_view::npos) return {};
    std::string_view label = rest.substr(0, close);
    // Only outer blanks go: " adj. [/p]" looks up "adj.", while case and inner blanks must match
    // exactly.
    while (!label.empty() && (label.front() == ' ' || label.front() == '\t'))
        label.remove_prefix(1);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\t'))
        label.remove_suffix(1);
    const auto found = forms_.find(std::string(label));
    if (found == forms_.end()) return {};
    return " title='" + found->second + "'";
}

std::string DslTitleText(std::string_view html) {
    std::string text;
    bool inTag = false;
    bool blank = false;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (inTag) {
            if (c == '>') inTag = false;
            continue;
        }
        if (c == '<') {
            // A line break or a block's edge parts words as a blank does.
            inTag = true;
            // The blank is only noted here and written before the next character, so runs shrink
            // to one and none starts or ends the text: "<b>a</b> <i>b</i>" gives "a b".
            blank = !text.empty();
            continue;
        }
        if (c == ' ') {
            blank = !text.empty();
            continue;
        }
        if (blank) text.push_back(' ');
        blank = false;
        if (c == '\'')
            text += "&#39;";
        else if (c == '"')
            text += "&quot;";
        else
            text.push_back(c);
    }
    return text;
}

}  // namespace tolvek
