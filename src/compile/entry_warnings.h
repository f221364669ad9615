#pragma once

#include <string>
#include <string_view>

#include "compile/source_finding.h"

namespace tolvek {

// The run's two warnings about an entry: a word that is empty once its double quotes are
// removed, and an empty definition (a line of blanks is not empty). The words pass and the
// definitions pass each make one of the tests in their own reading; tolvekc --check makes both
// in its one reading, by these same rules, so it reports exactly the warnings a compile logs.
class EntryWarnings {
  public:
    // The word line of entry `entry` as read. True when it draws the empty-word warning, which
    // is then in `warning`. Either way the word, its quotes removed, becomes the previous word
    // that the next warning quotes.
    bool Word(std::string_view word, long long entry, SourceFinding& warning);

    // The definition line of entry `entry` and its word line as read. True when it draws the
    // empty-definition warning, which is then in `warning`.
    static bool Definition(std::string_view word, std::string_view definition, long long entry,
                           SourceFinding& warning);

  private:
    std::string previous_;  // its double quotes removed, and cut to what a quote shows
};

}  // namespace tolvek
