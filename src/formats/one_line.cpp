#include "formats/one_line.h"

#include <cstring>

#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr char kCtrlZ = 0x1A;

bool BreaksTheLine(char c) {
    return c == '\n' || c == '\r' || c == kCtrlZ || c == '\0';
}

bool HoldsAnyBreak(const std::string& text) {
    // Four scans of memchr outrun one byte loop on long definitions.
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (const char c : {'\n', '\r', kCtrlZ, '\0'})
        if (std::memchr(data, c, size) != nullptr) return true;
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
