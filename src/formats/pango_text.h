#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// Pango markup as one line of HTML, appended to `out`: the tags HTML shares (b, i, u, s, sub,
// sup, big, small, tt) kept, a span's colour as <font color=…>, its other attributes dropped,
// line breaks as <br>. Entities stay as they are; HTML reads them alike.
void AppendPangoAsHtml(std::string_view markup, std::string& out);

}  // namespace tolvek
