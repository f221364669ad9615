#pragma once

#include <string_view>

namespace tolvek {

// Whether a text is a headword of the dictionary being compiled: what a format needs to tell a
// cross-reference from other text set apart the same way (dictd's "{bit bucket}" against a
// gender label "{f}"). The words pass has stored every headword by the time it is asked.
class HeadwordLookup {
  public:
    virtual ~HeadwordLookup() = default;
    // `word` as a format gives a headword (UTF-8); false also when it cannot be looked up.
    virtual bool IsHeadword(std::string_view word) = 0;
};

}  // namespace tolvek
