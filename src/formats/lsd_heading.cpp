#include "formats/lsd_heading.h"

namespace tolvek {

std::u16string LsdHeadingLine(std::u16string_view sorted, const std::vector<LsdShownChar>& shown) {
    std::u16string line;
    std::size_t nextSorted = 0, nextShown = 0;
    bool inShown = false;
    bool plainNext = false;  // the character before was "\"
    for (std::size_t at = 0; nextSorted < sorted.size() || nextShown < shown.size(); ++at) {
        // A place that no shown character takes is the next sorted one's; once those have run
        // out, the shown ones left follow in order.
        const bool isShown =
            nextShown < shown.size() && (shown[nextShown].at == at || nextSorted >= sorted.size());
        const char16_t c = isShown ? shown[nextShown++].c : sorted[nextSorted++];
        // The "\" goes with the character it makes plain, inside or outside the braces as that
        // one is.
        if (!plainNext && c == u'\\') {
            plainNext = true;
            continue;
        }
        const bool plain = plainNext;
        plainNext = false;
        if (isShown != inShown) {
            line.push_back(isShown ? u'{' : u'}');
            inShown = isShown;
        }
        if (plain || (line.empty() && (c == u' ' || c == u'\t' || c == u'#')))
            line.push_back(u'\\');
        line.push_back(c);
    }
    if (inShown) line.push_back(u'}');
    return line;
}

}  // namespace tolvek
