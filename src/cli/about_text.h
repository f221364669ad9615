#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// The about text as the window's memo gives it: lines joined by CR LF, no line break after
// the last line.
std::string AsMemoText(std::string_view text);

}  // namespace tolvek
