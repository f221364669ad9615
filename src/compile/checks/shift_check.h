#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "compile/checks/finding_sink.h"
#include "compile/checks/quote_decoder.h"
#include "compile/checks/source_line.h"

namespace tolvek {

// Entries out of step: a lost or an extra line moves every entry after it. The third line of
// an entry is usually one separator ("", "-", "***"). That separator is learnt as the short
// value that repeats three lines apart, at whatever position, so a shift near the start, which
// leaves it mostly in second or first lines, is still learnt. An entry is out of step when its
// third line is not the separator and its word or definition is; a run of such entries marks
// the shift, reported at the entry after the last one in step. Sources without a dominant
// repeating value (free text in the third lines) give nothing.
class ShiftCheck {
  public:
    static constexpr std::size_t kQuoteCharacters = 60;

    // `codePage`: what the source's lines are decoded by, for the quotes; 0 for UTF-8.
    explicit ShiftCheck(int codePage) : codePage_(codePage) {}

    void OnLineEnd(const SourceLine& line);
    void Finish(long long lines, FindingSink& sink);

    // After Finish: the learnt separator, when one repeats in most entries.
    bool HasSeparator() const { return hasSeparator_; }
    const std::string& Separator() const { return separator_; }

    // A short value seen three lines apart, and how the entries stand to it.
    struct Candidate {
        std::string value;
        long long repeats = 0;      // lines equal to the line three before, at any position
        long long inStep = 0;       // entries whose third line it is
        long long lastInStep = 0;   // the last of them
        long long run = 0;          // entries out of step in a row
        std::string firstOutThird;  // the third line of the entry after lastInStep
        bool shifted = false;
        long long suspect = 0;       // the first entry out of step
        long long inStepBefore = 0;  // entries in step before it
        std::string suspectThird;
        long long lastShifted = 0;
    };

  private:
    void LearnRepeat(std::string_view value);
    void ClassifyEntry(long long entry, std::string_view third, const std::string& prefix,
                       bool isShort);

    const int codePage_;
    // The entry's word and definition, and the last three lines, when short enough to be a
    // separator; longer lines are never compared.
    std::array<std::string, 3> recent_;
    std::array<bool, 3> recentShort_{};
    std::vector<Candidate> candidates_;
    bool hasSeparator_ = false;
    std::string separator_;
    QuoteDecoder decoder_;
};

}  // namespace tolvek
