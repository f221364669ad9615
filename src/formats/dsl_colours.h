#pragma once

#include <string_view>

namespace tolvek {

// Whether "[c name]" names a colour of the format: HTML's colour keywords, in lower case as the
// format wants them ("[c Red]" is no colour of it).
bool IsDslColour(std::string_view name);

}  // namespace tolvek
