#pragma once

#include <string>
#include <string_view>
#include <vector>

// A DSL headword line: what it is found by and what the card shows. "{…}" is an unsorted part,
// shown (its tags applied) but not found by; "(…)" an optional part: the headword is found both
// with and without it, as Lingvo's documentation has it ("(пре)вращать(ся)" is found as
// вращать, превращать, вращаться, превращаться) and shown with its brackets. "\" makes the next
// character plain text; blanks run together as one.
namespace tolvek {

// A part of a headword's text: the words are made of its parts, each optional one in or out.
struct DslHeadwordPart {
    std::string text;
    bool optional = false;
};

struct DslHeadword {
    // Each way the headword is found by: every choice of optional parts, all left out first,
    // without repeats or empty words.
    std::vector<std::string> words;
    // The headword as the card shows it, as HTML.
    std::string shownHtml;
    // Whether the card shows more than a word says (unsorted or optional parts), so that the
    // definition must show the headword for nothing to be lost.
    bool showsMore = false;
    // Only for a headword of more optional parts than `words` gives every choice of: its
    // parts, so that a check can still tell what it is found by.
    std::vector<DslHeadwordPart> parts;
};

// `tilde` is what a "~" in the line stands for: the card's first headword (see DslTildeText),
// or empty for the first headword itself, where "~" is text. Without `withShown`, only the words
// are read (shownHtml stays empty).
DslHeadword ReadDslHeadword(std::string_view line, std::string_view tilde, bool withShown = true);

// What "~" stands for in a card whose first headword is `line`: the headword without its
// unsorted parts and with its optional parts in, without their brackets.
std::string DslTildeText(std::string_view line);

// More optional parts than this in one headword are always in: 2^6 words is plenty.
inline constexpr int kMostOptionalParts = 6;

}  // namespace tolvek
