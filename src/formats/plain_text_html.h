#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// Plain text as one line of HTML, appended to `out`: & < > escaped, each line break (LF, CR LF
// or a lone CR) a <br>, and no other control character but TAB kept (a Ctrl-Z would end a
// three-line source the text is converted into). Trailing line breaks are dropped.
void AppendPlainTextAsHtml(std::string_view text, std::string& out);

// HTML kept as it is but on one line: its line breaks become spaces, as a browser shows them
// outside <pre>, and control characters but TAB are dropped.
void AppendHtmlOnOneLine(std::string_view html, std::string& out);

// A headword on one line: line breaks and TABs become spaces, other control characters go.
void AppendWordOnOneLine(std::string_view word, std::string& out);

}  // namespace tolvek
