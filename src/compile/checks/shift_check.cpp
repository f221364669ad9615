#include "compile/checks/shift_check.h"

#include <algorithm>

#include "compile/log_texts.h"

namespace tolvek {
namespace {

// Longer lines are never taken for a separator.
constexpr std::size_t kMaxSeparatorBytes = 64;
constexpr std::size_t kMaxCandidates = 16;
// Entries out of step in a row before a shift is reported: one entry whose word or definition
// happens to be the separator is no shift.
constexpr long long kShiftRun = 3;
constexpr long long kSeedEntries = 100;

ShiftCheck::Candidate NewCandidate(std::string_view value) {
    ShiftCheck::Candidate c;
    c.value = value;
    c.repeats = 1;
    return c;
}

std::string_view WithoutFinalCr(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    return bytes;
}

}  // namespace

void ShiftCheck::OnLineEnd(const SourceLine& line) {
    const std::string& prefix = line.Prefix();
    const std::string_view whole = line.Bytes() <= kMaxSeparatorBytes + 1
                                       ? WithoutFinalCr(prefix)
                                       : std::string_view(prefix).substr(0, kMaxSeparatorBytes + 1);
    const auto position = static_cast<std::size_t>((line.Number() - 1) % 3);
    const bool isShort = whole.size() <= kMaxSeparatorBytes;
    if (isShort && recentShort_[position] && recent_[position] == whole) LearnRepeat(whole);
    if (position == 2) ClassifyEntry(line.Number() / 3, whole, prefix, isShort);
    recentShort_[position] = isShort;
    if (isShort) recent_[position].assign(whole);
}

void ShiftCheck::LearnRepeat(std::string_view value) {
    for (auto& c : candidates_) {
        if (c.value == value) {
            ++c.repeats;
            return;
        }
    }
    // A new value takes a free place, or the place of a candidate that has hardly repeated.
    if (candidates_.size() < kMaxCandidates) {
        candidates_.push_back(NewCandidate(value));
        return;
    }
    auto weakest = std::min_element(
        candidates_.begin(), candidates_.end(),
        [](const Candidate& a, const Candidate& b) { return a.repeats < b.repeats; });
    if (weakest->repeats < 4) *weakest = NewCandidate(value);
}

void ShiftCheck::ClassifyEntry(long long entry, std::string_view third, const std::string& prefix,
                               bool isShort) {
    bool known = false;
    for (auto& c : candidates_) {
        if (isShort && third == c.value) {
            known = true;
            ++c.inStep;
            c.lastInStep = entry;
            c.run = 0;
            continue;
        }
        if (entry == c.lastInStep + 1)
            c.firstOutThird = logtext::Cut(decoder_.Quote(prefix, codePage_), kQuoteCharacters);
        const bool moved = (recentShort_[0] && recent_[0] == c.value) ||
                           (recentShort_[1] && recent_[1] == c.value);
        if (!moved) {
            c.run = 0;
            continue;
        }
        if (++c.run >= kShiftRun && !c.shifted) {
            c.shifted = true;
            c.suspect = c.lastInStep + 1;
            c.inStepBefore = c.inStep;
            c.suspectThird = c.firstOutThird;
        }
        if (c.shifted) c.lastShifted = entry;
    }
    // The first entries' third lines are candidates before they repeat, so a shift soon
    // after the start still finds the separator in step before it.
    if (!known && entry <= kSeedEntries && isShort && candidates_.size() < kMaxCandidates) {
        Candidate c = NewCandidate(third);
        c.repeats = 0;
        c.inStep = 1;
        c.lastInStep = entry;
        candidates_.push_back(std::move(c));
    }
}

void ShiftCheck::Finish(long long lines, FindingSink& sink) {
    const long long complete = lines / 3;
    if (candidates_.empty() || complete < kShiftRun + 1) return;
    // Of values that repeat as often, the one that stands in the third lines: a definition
    // that every entry shares repeats as often as the separator.
    const auto best = std::max_element(
        candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
            return a.repeats != b.repeats ? a.repeats < b.repeats : a.inStep < b.inStep;
        });
    // The separator repeats in at least half of the entries, wherever it stands.
    if (best->repeats * 2 < complete) return;
    hasSeparator_ = true;
    separator_ = decoder_.Quote(best->value, codePage_);
    // Before the shift the value was the third line of most entries: a value that only ever
    // stood elsewhere (the same definition everywhere, free text in the third lines) is no
    // separator that moved.
    if (!best->shifted || best->inStepBefore == 0 || best->inStepBefore * 2 < best->suspect - 1)
        return;
    // A shift that lasts to the end takes the incomplete last entry along.
    const long long entries = (lines + 2) / 3;
    auto f = SourceFinding::At(
        SourceFinding::Kind::ShiftedEntries, 3 * best->suspect - 2,
        SourceFinding::Shifted{
            .separator = logtext::Cut(separator_, kQuoteCharacters),
            .entriesOutOfStep =
                (best->lastShifted == complete ? entries : best->lastShifted) - best->suspect + 1});
    f.quote = best->suspectThird;
    sink.Report(std::move(f));
}

}  // namespace tolvek
