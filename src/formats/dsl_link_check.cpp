/*
 * Collects a dictionary's references while its cards are read, then hands out those that no
 * headword answers. AddReference packs the words into one string, with a small record for each
 * that points into it. The first NextMissing call has Resolve look up all of them as written in
 * one pass over the finished set. Only the words that pass leaves over go through the slower
 * Found, which tries other cases, then no-break spaces as blanks, then the headwords kept by
 * AddParts.
 */
#include "formats/dsl_link_check.h"

#include <algorithm>

#include "formats/dsl_blank.h"
#include "formats/dsl_headword_set.h"
#include "formats/dsl_markup.h"
#include "formats/folded_blanks.h"
#include "platform/upper_case.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// The text as the parts' matching compares it: upper case, blanks left out, so that no choice
// of parts a lookup would find is missed.
std::string Compared(std::string_view text) {
    std::string bare;
    for (const char c : text)
        if (!IsDslBlank(c)) bare.push_back(c);
    return UpperCase(bare);
}

std::u32string CodePoints(std::string_view utf8) {
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length, and the loop below stops at the end of the text if
        // the sequence is cut short. For C3 A9, 3 shifted by six bits and joined with 0x29 gives
        // U+00E9.
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(c);
        i += length;
    }
    return points;
}

// TurnedCase turns both ways, so a letter is turned only if it is its own capital: "A" becomes
// "a", while "a" stays.
char32_t Small(char32_t c) {
    return UpperCaseOf(c) == c && TurnedCase(c) != c ? TurnedCase(c) : c;
}

// The word with its first letter and its others each as written, small or capital.
std::string InCase(const std::u32string& points, int first, int rest) {
    std::string out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int want = i == 0 ? first : rest;
        AppendCodePoint(want == 0   ? points[i]
                        : want == 1 ? Small(points[i])
                                    : UpperCaseOf(points[i]),
                        out);
    }
    return out;
}

}  // namespace

void DslLinkCheck::AddParts(const std::vector<DslHeadwordPart>& parts) {
    // A headword dropped here might be the one a reference leads to, so from then on NextMissing
    // reports nothing at all.
    if (parts_.size() == kMostParts) {
        unsure_ = true;
        return;
    }
    std::vector<DslHeadwordPart> compared;
    for (const DslHeadwordPart& part : parts)
        compared.push_back({Compared(part.text), part.optional});
    parts_.push_back(std::move(compared));
}

void DslLinkCheck::AddReference(std::string_view word, const Place& place) {
    if (full_) return;
    // These limits keep the narrowing casts below from cutting a value. Folding never lengthens a
    // word, so its unfolded size is a sufficient bound. Once one reference fails, later ones are
    // dropped too, but those already kept are still checked.
    if (pending_.size() == kMostPending || words_.size() + word.size() > UINT32_MAX ||
        place.line > UINT32_MAX || place.input > UINT16_MAX) {
        full_ = true;
        return;
    }
    // The word goes in with its blanks run together, as a headword's words are.
    const std::size_t at = words_.size();
    bool blank = false;
    for (const char c : word) {
        if (IsDslBlank(c)) {
            // A blank is only noted, and written when a further character follows, so leading and
            // trailing blanks vanish: "  a   b " is kept as "a b".
            blank = words_.size() > at;
            continue;
        }
        if (blank) words_.push_back(' ');
        blank = false;
        words_.push_back(c);
    }
    const std::size_t length = words_.size() - at;
    // An empty reference leads nowhere the compiler would look: it is no missing headword.
    // A word longer than any headword may be is not kept.
    if (length == 0 || length > UINT16_MAX) {
        words_.resize(at);
        return;
    }
    pending_.push_back({static_cast<std::uint32_t>(place.line), place.column,
                        static_cast<std::uint32_t>(at), static_cast<std::uint16_t>(place.input),
                        static_cast<std::uint16_t>(length)});
}

void DslLinkCheck::Resolve(const DslHeadwordSet& headwords) {
    // held_ gets its size here, once, so every reference must be added before the first
    // NextMissing call.
    resolved_ = true;
    std::vector<std::pair<std::uint64_t, std::size_t>> keys(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i)
        keys[i] = {DslHeadwordSet::Hash(
                       std::string_view(words_).substr(pending_[i].wordAt, pending_[i].wordLength)),
                   i};
    // ContainsEach needs its hashes ascending; the index beside each hash leads its answer back to
    // the right reference.
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint64_t> hashes(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        hashes[i] = keys[i].first;
    const std::vector<bool> held = headwords.ContainsEach(hashes);
    held_.assign(pending_.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (held[i]) held_[keys[i].second] = true;
}

// Marks in `reached` each length of the target's beginning that the parts so far can spell, so the
// work grows with the number of parts and not with their choices. For parts (A)B(C) and target
// "BC", the reached lengths go from {0} to {0}, {1} and {1, 2}; 2 is the whole target, so it is
// found.
bool DslLinkCheck::FoundInParts(std::string_view word) const {
    if (parts_.empty()) return false;
    const std::string target = Compared(word);
    std::vector<char> reached(target.size() + 1), next(target.size() + 1);
    for (const auto& parts : parts_) {
        std::fill(reached.begin(), reached.end(), 0);
        reached[0] = 1;
        for (const DslHeadwordPart& part : parts) {
            // An optional part may be left out, so the lengths reached before it stay reached; a
            // required one must match to go on.
            if (part.optional)
                next = reached;
            else
                std::fill(next.begin(), next.end(), 0);
            for (std::size_t at = 0; at + part.text.size() <= target.size(); ++at)
                if (reached[at] && target.compare(at, part.text.size(), part.text) == 0)
                    next[at + part.text.size()] = 1;
            reached.swap(next);
        }
        if (reached[target.size()]) return true;
    }
    return false;
}

bool DslLinkCheck::Found(const DslHeadwordSet& headwords, const Pending& p) const {
    const std::string_view word = std::string_view(words_).substr(p.wordAt, p.wordLength);
    const std::u32string points = CodePoints(word);
    // 0 as written, 1 small, 2 capital: for the first letter, then for the others.
    static constexpr int kCases[][2] = {{1, 1}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
    // The case as written is missing here because Resolve has already tried it.
    for (const auto& c : kCases)
        if (headwords.Contains(InCase(points, c[0], c[1]))) return true;
    // A no-break space is a blank to a reader, whichever side writes it.
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    if (word.find(kNoBreakSpace) != std::string_view::npos) {
        std::string spaced;
        for (std::size_t at = 0; at < word.size();) {
            if (word.compare(at, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
                spaced.push_back(' ');
                at += kNoBreakSpace.size();
            } else {
                spaced.push_back(word[at++]);
            }
        }
        if (headwords.Contains(FoldedBlanks(spaced, IsDslBlank))) return true;
    }
    return FoundInParts(word);
}

bool DslLinkCheck::NextMissing(const DslHeadwordSet& headwords, Missing& missing) {
    if (!resolved_) Resolve(headwords);
    while (next_ < pending_.size() && !unsure_) {
        // Moved on before the test, so that the next call resumes after the reference reported
        // here.
        const std::size_t index = next_++;
        const Pending& p = pending_[index];
        if (held_[index] || Found(headwords, p)) continue;
        missing.place = {p.input, p.column, p.line};
        missing.word.assign(words_, p.wordAt, p.wordLength);
        return true;
    }
    pending_ = {};
    words_ = {};
    held_ = {};
    next_ = 0;
    return false;
}

}  // namespace tolvek
