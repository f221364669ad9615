#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvek {

// `line` (one line, no "\n") broken at spaces so that no piece is wider than `width`
// characters, each further piece indented by `hanging` spaces; the pieces joined with "\n". A
// word wider than the width stays whole on a piece of its own.
std::string WrappedLine(std::string_view line, std::size_t width, std::size_t hanging);

// Every line of `text` wrapped to `width`; a line that starts with spaces, as a table's row
// ("  0         text"), continues under the text after its first run of two or more spaces.
std::string WrappedText(std::string_view text, std::size_t width);

}  // namespace tolvek
