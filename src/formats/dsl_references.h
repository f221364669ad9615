#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The references of a DSL card's line to other cards of the same dictionary, as the format's
// compiler checks them: "<<word>>", "[ref]word[/ref]" and "[ref target="word"]text[/ref]"; a
// "[ref dict=...]" points into another dictionary and is no reference here. The word is the
// target's text with its escapes resolved and "~" as the card's headword; blanks and case are
// left to the lookup. A reference the import cannot be sure it reads as the compiler does
// (other tags inside, "^", braces, one without its end on the line) is left out: better no
// finding than a false one.
namespace tolvek {

struct DslReference {
    std::size_t at = 0;  // the byte of the line where "<<" or "[ref" starts
    std::string word;
};

// Calls `found(reference)` for each reference of `line` in order; `tilde` is what "~" stands
// for.
template <typename Found>
void ForEachDslReference(std::string_view line, std::string_view tilde, Found found);

// The reference whose opening is at `line[at]` ("<<" or "[ref"), or false when none the check
// can be sure of stands there; `next` is where to search on.
bool ReadDslReference(std::string_view line, std::size_t at, std::string_view tilde,
                      DslReference& reference, std::size_t& next);

// Where "<<" or "[ref" stands from `from` on, or npos. One look at each character: a line's
// tags all start with "[", and searching for each opening apart was a call for every tag.
inline std::size_t FindDslReferenceOpening(std::string_view line, std::size_t from) {
    for (std::size_t i = from; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if (c == '<') {
            if (line[i + 1] == '<') return i;
        } else if (c == '[' && line.size() - i >= 4 && line[i + 1] == 'r' && line[i + 2] == 'e' &&
                   line[i + 3] == 'f') {
            return i;
        }
    }
    return std::string_view::npos;
}

template <typename Found>
void ForEachDslReference(std::string_view line, std::string_view tilde, Found found) {
    DslReference reference;
    for (std::size_t at = FindDslReferenceOpening(line, 0); at != std::string_view::npos;) {
        std::size_t next = at + 2;
        if (ReadDslReference(line, at, tilde, reference, next)) found(reference);
        at = FindDslReferenceOpening(line, next);
    }
}

}  // namespace tolvek
