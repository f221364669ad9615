#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/utf8.h"

// What every definition the formats make must be, whatever the input: one line of HTML (no CR,
// no LF), well-formed UTF-8 when the input was, its blocks closed.
namespace tolvek::fuzz {

inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "markup invariant broken: %s\n", what);
    std::abort();
}

inline std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

inline void CheckDefinition(std::string_view html, bool inputWasUtf8) {
    Check(html.find('\n') == std::string_view::npos, "a LF in the definition");
    Check(html.find('\r') == std::string_view::npos, "a CR in the definition");
    if (inputWasUtf8) Check(IsValidUtf8(html), "ill-formed UTF-8 out of well-formed in");
    Check(Count(html, "<div") == Count(html, "</div>"), "unbalanced blocks");
}

}  // namespace tolvek::fuzz
