#include "formats/one_line.h"

#include <cstdint>
#include <cstring>

#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr char kCtrlZ = 0x1A;

bool BreaksTheLine(char c) {
    return c == '\n' || c == '\r' || c == kCtrlZ || c == '\0';
}

bool HoldsAnyBreak(const std::string& text) {
    // Sixteen bytes at a time in one scan: four scans of memchr read a definition of 100 MB
    // from memory four times.
    using Bytes = unsigned char __attribute__((vector_size(16)));
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        Bytes bytes;
        std::memcpy(&bytes, data + i, sizeof bytes);
        const auto breaks = (bytes == '\n') | (bytes == '\r') | (bytes == kCtrlZ) | (bytes == 0);
        std::uint64_t half[2];
        std::memcpy(half, &breaks, sizeof half);
        if ((half[0] | half[1]) != 0) return true;
    }
    for (; i < size; ++i)
        if (BreaksTheLine(data[i])) return true;
    return false;
}

}  // namespace

void KeepOnOneLine(std::string& text) {
    const bool valid = IsValidUtf8(text);
    if (valid && !HoldsAnyBreak(text)) return;
    std::string decoded;
    if (!valid) AppendDecodedUtf8(text, decoded);
    const std::string& from = valid ? text : decoded;
    std::string out;
    out.reserve(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        const char c = from[i];
        if (!BreaksTheLine(c)) {
            out.push_back(c);
        } else if (c == '\n' || (c == '\r' && (i + 1 == from.size() || from[i + 1] != '\n'))) {
            out.push_back(' ');
        }
    }
    text.swap(out);
}

}  // namespace tolvek
