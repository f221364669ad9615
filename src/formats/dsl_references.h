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

template <typename Found>
void ForEachDslReference(std::string_view line, std::string_view tilde, Found found) {
    // Most lines hold no reference: two searches tell.
    std::size_t angle = line.find("<<");
    std::size_t ref = line.find("[ref");
    DslReference reference;
    while (angle != std::string_view::npos || ref != std::string_view::npos) {
        const std::size_t at = angle < ref ? angle : ref;
        std::size_t next = at + 2;
        if (ReadDslReference(line, at, tilde, reference, next)) found(reference);
        if (angle != std::string_view::npos && angle < next) angle = line.find("<<", next);
        if (ref != std::string_view::npos && ref < next) ref = line.find("[ref", next);
    }
}

}  // namespace tolvek
