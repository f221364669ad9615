#pragma once

#include <string>
#include <string_view>

#include "formats/headword_lookup.h"

namespace tolvek {

// A dictd article as HTML: plain text laid out with spaces (AppendPlainTextAsHtml), in which
// dictfmt's "{word}" marks a reference to another headword. Where the braced text, its line
// breaks and indentation taken as one blank, is a headword of the dictionary, it is written as
// a reference without its braces; any other braces (a gender label "{f}", a formula) stay as
// written, one character in braces always, and all do without `headwords`.
void AppendDictdArticleAsHtml(std::string_view text, HeadwordLookup* headwords, std::string& out);

}  // namespace tolvek
