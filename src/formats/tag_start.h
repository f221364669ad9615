#pragma once

#include <cstddef>
#include <string_view>

namespace tolvek {

// Where the next tag that may be named from one of two letters starts, at or after `from`: a
// '<' followed by `a` or `b` (lower case letters; either case matches), directly or after a
// '/'. npos when there is none. An article's HTML holds many tags and few of those a pass
// looks for: they are found sixteen bytes at a time, not '<' by '<'.
std::size_t FindTagStart(std::string_view text, std::size_t from, char a, char b);

}  // namespace tolvek
