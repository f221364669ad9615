#include "formats/text_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {

MarkedEncoding SniffByteOrderMark(std::string_view head) {
    if (head.starts_with("\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
    if (head.starts_with("\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
    if (head.starts_with("\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
    return {};
}

std::string_view WithoutUtf8Mark(std::string_view text) {
    const MarkedEncoding mark = SniffByteOrderMark(text);
    if (mark.length != 0 && mark.encoding == TextEncoding::Utf8) text.remove_prefix(mark.length);
    return text;
}

namespace {

// Four UTF-16 LE units at `units` as UTF-8 at `out`, when they are all ASCII (4 bytes written)
// or all below U+0800 and none ASCII (8 bytes); the bytes written, 0 when they are neither.
// Their lanes of one 64-bit word are worked on together, on a little-endian machine only.
std::size_t FourUnitsAtOnce(const unsigned char* units, char* out) {
    if constexpr (std::endian::native != std::endian::little) {
        return 0;
    } else {
        constexpr std::uint64_t kLanes = 0x0001000100010001ull;
        std::uint64_t w;
        std::memcpy(&w, units, sizeof w);
        if ((w & (0xFF80 * kLanes)) == 0) {
            std::uint64_t x = w & (0x00FF * kLanes);
            x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
            x = (x | (x >> 16)) & 0xFFFFFFFFull;
            std::memcpy(out, &x, 4);
            return 4;
        }
        // Each lane below 0x800 and at least 0x80: its high bits are a multiple of 0x80 that
        // adding 0x7F80 carries into the lane's top bit only when it is not 0.
        const std::uint64_t high = w & (0xFF80 * kLanes);
        if ((w & (0xF800 * kLanes)) != 0 ||
            ((high + 0x7F80 * kLanes) & (0x8000 * kLanes)) != 0x8000 * kLanes)
            return 0;
        const std::uint64_t lead = (w >> 6) & (0x001F * kLanes);
        const std::uint64_t trail = (w & (0x003F * kLanes)) << 8;
        const std::uint64_t bytes = lead | trail | (0x80C0 * kLanes);
        std::memcpy(out, &bytes, sizeof bytes);
        return 8;
    }
}

}  // namespace

TextDecoder::TextDecoder(TextEncoding encoding, int codePage, std::uint64_t offset)
    : encoding_(encoding), offset_(offset) {
    if (encoding_ == TextEncoding::CodePage || encoding_ == TextEncoding::Unstated) {
        codePage_ = codePage;
        ansi_ = std::make_unique<AnsiDecoder>(codePage);
    }
}

TextDecoder::TextDecoder(TextDecoding decoding)
    : TextDecoder(
          decoding.encoding == SourceEncoding::Ansi ? TextEncoding::CodePage : TextEncoding::Utf8,
          decoding.encoding == SourceEncoding::Ansi ? NamedOrSystemAnsiCodePage(decoding.codePage)
                                                    : 0) {}

TextDecoder::~TextDecoder() = default;

void TextDecoder::Bad(std::uint64_t offset, std::string& out) {
    if (firstBad_ == kNone) firstBad_ = offset;
    ++badCount_;
    if (badPlaces_ != nullptr) badPlaces_->push_back(out.size());
    AppendCodePoint(0xFFFD, out);
}

void TextDecoder::Append(std::string_view bytes, std::string& out) {
    switch (encoding_) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            AppendUtf16(bytes, out);
            break;
        case TextEncoding::Utf8:
            AppendUtf8(bytes, out);
            break;
        case TextEncoding::CodePage:
        case TextEncoding::Unstated:
            ansi_->Append(bytes, out);
            offset_ += bytes.size();
            break;
    }
}

void TextDecoder::AppendUtf16(std::string_view bytes, std::string& out) {
    const bool little = encoding_ == TextEncoding::Utf16Le;
    std::size_t i = 0;
    // The start of the unit being read, counting the held byte from the last piece.
    std::uint64_t unitOffset = offset_ - held_.size();
    auto unitAt = [&](unsigned char first, unsigned char second) -> char16_t {
        return little ? static_cast<char16_t>(first | (second << 8))
                      : static_cast<char16_t>((first << 8) | second);
    };
    // Characters of the basic plane are written through a block of their own: appending them
    // to `out` one at a time was most of the reading of a large file.
    char block[3 * 1024];
    std::size_t used = 0;
    auto flush = [&] {
        out.append(block, used);
        used = 0;
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    while (true) {
        // The common run: whole units of the basic plane, no surrogate pending, a block's room
        // checked once for every 256 of them.
        if (held_.empty() && highSurrogate_ == 0) {
            bool surrogate = false;
            while (!surrogate && i + 1 < bytes.size()) {
                if (sizeof block - used < 3 * 256) flush();
                const std::size_t stop = std::min(bytes.size() - 1, i + 2 * 256);
                while (i < stop) {
                    // Four characters at once while they are all ASCII (markup, Latin text) or
                    // all of two bytes in UTF-8 (Cyrillic, Greek, accented Latin).
                    if (little && i + 7 < stop + 1) {
                        if (const std::size_t written = FourUnitsAtOnce(data + i, block + used)) {
                            used += written;
                            i += 8;
                            continue;
                        }
                    }
                    const auto u = static_cast<char16_t>(little ? data[i] | (data[i + 1] << 8)
                                                                : (data[i] << 8) | data[i + 1]);
                    if (u >= 0xD800 && u <= 0xDFFF) {
                        surrogate = true;
                        break;
                    }
                    if (u < 0x80) {
                        block[used++] = static_cast<char>(u);
                    } else if (u < 0x800) {
                        block[used++] = static_cast<char>(0xC0 | (u >> 6));
                        block[used++] = static_cast<char>(0x80 | (u & 0x3F));
                    } else {
                        block[used++] = static_cast<char>(0xE0 | (u >> 12));
                        block[used++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                        block[used++] = static_cast<char>(0x80 | (u & 0x3F));
                    }
                    i += 2;
                }
            }
            unitOffset = offset_ + i;
        }
        char16_t unit;
        if (!held_.empty()) {
            if (i >= bytes.size()) break;
            unit =
                unitAt(static_cast<unsigned char>(held_[0]), static_cast<unsigned char>(bytes[0]));
            held_.clear();
            i = 1;
        } else {
            if (i + 1 >= bytes.size()) {
                if (i < bytes.size()) held_.assign(1, bytes[i]);
                break;
            }
            unit = unitAt(static_cast<unsigned char>(bytes[i]),
                          static_cast<unsigned char>(bytes[i + 1]));
            i += 2;
        }
        if (highSurrogate_ == 0 && (unit < 0xD800 || unit > 0xDFFF)) {
            if (used + 3 > sizeof block) flush();
            if (unit < 0x80) {
                block[used++] = static_cast<char>(unit);
            } else if (unit < 0x800) {
                block[used++] = static_cast<char>(0xC0 | (unit >> 6));
                block[used++] = static_cast<char>(0x80 | (unit & 0x3F));
            } else {
                block[used++] = static_cast<char>(0xE0 | (unit >> 12));
                block[used++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                block[used++] = static_cast<char>(0x80 | (unit & 0x3F));
            }
            unitOffset += 2;
            continue;
        }
        flush();
        if (highSurrogate_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                const char32_t cp = 0x10000 +
                                    ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) +
                                    (unit - 0xDC00);
                AppendCodePoint(cp, out);
                highSurrogate_ = 0;
                unitOffset += 2;
                continue;
            }
            Bad(highSurrogateOffset_, out);
            highSurrogate_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
            highSurrogateOffset_ = unitOffset;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            Bad(unitOffset, out);
        } else {
            AppendCodePoint(unit, out);
        }
        unitOffset += 2;
    }
    flush();
    offset_ += bytes.size();
}

void TextDecoder::AppendUtf8(std::string_view bytes, std::string& out) {
    const std::size_t handed = bytes.size();
    std::string joined;
    std::uint64_t start = offset_ - held_.size();
    if (!held_.empty()) {
        joined = held_ + std::string(bytes);
        bytes = joined;
        held_.clear();
    }
    offset_ += handed;
    // Hold back a sequence the piece cuts short: up to three bytes after the last lead byte.
    std::size_t keep = 0;
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (b < 0x80) break;
        if (b >= 0xC0) {
            const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            if (need > back) keep = back;
            break;
        }
    }
    held_.assign(bytes.substr(bytes.size() - keep));
    bytes.remove_suffix(keep);
    while (!bytes.empty()) {
        const std::size_t bad = FirstInvalidUtf8(bytes);
        if (bad == std::string_view::npos) {
            out.append(bytes);
            break;
        }
        out.append(bytes.substr(0, bad));
        // One U+FFFD for the maximal ill-formed subpart, as AppendDecodedUtf8 decides it.
        std::string replaced;
        std::size_t length = 1;
        const std::size_t limit = bytes.size() - bad < 4 ? bytes.size() - bad : 4;
        for (; length < limit; ++length) {
            replaced.clear();
            AppendDecodedUtf8(bytes.substr(bad, length + 1), replaced);
            if (replaced != "\xEF\xBF\xBD") break;
        }
        Bad(start + bad, out);
        start += bad + length;
        bytes.remove_prefix(bad + length);
    }
}

void TextDecoder::Finish(std::string& out) {
    if (!held_.empty()) Bad(offset_ - held_.size(), out);
    held_.clear();
    if (highSurrogate_ != 0) Bad(highSurrogateOffset_, out);
    highSurrogate_ = 0;
}

}  // namespace tolvek
