#include "compile/checks/source_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/utf8.h"

namespace tolvek {
namespace {

// The length of the UTF-8 sequence a lead byte begins (invalid leads count as 4: the
// validation rejects them).
std::size_t SequenceBytes(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// Eight bytes at a time: every line of a source is asked, and most lines are ASCII.
bool HasNonAsciiByte(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes.data() + i, 8);
        if (chunk & 0x8080808080808080ULL) return true;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return true;
    return false;
}

}  // namespace

std::size_t SourceLine::Add(std::string_view part) {
    const std::size_t start = bytes_;
    bytes_ += part.size();
    if (prefix_.size() < kPrefixBytes)
        prefix_.append(part.substr(0, kPrefixBytes - prefix_.size()));
    if (onlyCrs_) onlyCrs_ = part.find_first_not_of('\r') == std::string_view::npos;
    // UTF-8 validation tells a bad line; whether a good one goes beyond ASCII is asked apart,
    // for the share of such lines that are bad.
    if (!hasNonAscii_) hasNonAscii_ = HasNonAsciiByte(part);
    return isUtf8_ ? Validate(part, start) : kNoBadByte;
}

std::size_t SourceLine::End() {
    if (carry_.empty() || !isUtf8_) return kNoBadByte;
    return Bad(bytes_ - carry_.size());
}

std::size_t SourceLine::Bad(std::size_t offset) {
    isUtf8_ = false;
    hasNonAscii_ = true;
    return offset;
}

// UTF-8 validity across parts: a sequence cut by the end of a part waits in carry_ for the
// bytes that complete it. `start` is the part's offset in the line.
std::size_t SourceLine::Validate(std::string_view part, std::size_t start) {
    std::string_view rest = part;
    if (!carry_.empty()) {
        const std::size_t need = SequenceBytes(carry_[0]) - carry_.size();
        const std::size_t taken = std::min(need, rest.size());
        const std::size_t carryStart = start - carry_.size();
        carry_.append(rest.substr(0, taken));
        rest.remove_prefix(taken);
        if (taken < need) return kNoBadByte;
        const bool valid = IsValidUtf8(carry_);
        carry_.clear();
        if (!valid) return Bad(carryStart);
    }
    std::size_t tail = 0;
    for (std::size_t i = 1; i <= std::min<std::size_t>(3, rest.size()); ++i) {
        const auto b = static_cast<unsigned char>(rest[rest.size() - i]);
        if ((b & 0xC0) == 0x80) continue;
        if (b >= 0xC0 && SequenceBytes(rest[rest.size() - i]) > i) tail = i;
        break;
    }
    const std::string_view whole = rest.substr(0, rest.size() - tail);
    if (!IsValidUtf8(whole))
        return Bad(start + (part.size() - rest.size()) + FirstInvalidUtf8(whole));
    carry_.assign(rest.substr(rest.size() - tail));
    return kNoBadByte;
}

}  // namespace tolvek
