#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// `text` with each run of the characters `isBlank` takes as blanks as one space, none at either
// end: a key's or a headword's text as a reader shows it.
template <typename IsBlank>
std::string FoldedBlanks(std::string_view text, IsBlank isBlank) {
    std::string folded;
    bool blank = false;
    for (const char c : text) {
        if (isBlank(c)) {
            blank = !folded.empty();
            continue;
        }
        if (blank) folded.push_back(' ');
        blank = false;
        folded.push_back(c);
    }
    return folded;
}

}  // namespace tolvek
