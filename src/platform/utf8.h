#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvek {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence).
bool IsValidUtf8(std::string_view bytes);

// Appends the bytes to `out` as well-formed UTF-8. Each maximal ill-formed subpart becomes one
// U+FFFD, as the Unicode standard recommends; valid text is copied through unchanged.
void AppendDecodedUtf8(std::string_view bytes, std::string& out);

inline std::string DecodeUtf8(std::string_view bytes) {
    std::string out;
    AppendDecodedUtf8(bytes, out);
    return out;
}

// The offset of the first byte of the first ill-formed sequence (a sequence cut short by the
// end counts), or npos when the bytes are well-formed UTF-8.
std::size_t FirstInvalidUtf8(std::string_view bytes);

// Appends the bytes as AppendDecodedUtf8 does, but each byte of an ill-formed sequence as
// "\xHH" (upper-case hex) instead of U+FFFD, so a message can show which bytes they were.
void AppendUtf8ShowingInvalidBytes(std::string_view bytes, std::string& out);

// Appends one code point as UTF-8.
void AppendCodePoint(char32_t cp, std::string& out);

}  // namespace tolvek
