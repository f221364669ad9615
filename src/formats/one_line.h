#pragma once

#include <string>

// What every entry that leaves a format holds, whichever reader made it: well-formed UTF-8 on
// one line of a three-line source. A line end would split that line and a Ctrl-Z or a NUL would
// end the source there, so `--convert` would lose every entry after it; readers may let such a
// character through (a "&#26;" or a raw byte in a card), and this is the one place that keeps
// them out.
namespace tolvek {

// A CR LF, LF or lone CR becomes a blank (what HTML shows for a line end anyway), a Ctrl-Z or a
// NUL goes, and an ill-formed UTF-8 sequence becomes U+FFFD. Text that needs none of it is left
// as it is, without a copy.
void KeepOnOneLine(std::string& text);

}  // namespace tolvek
