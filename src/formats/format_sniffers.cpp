/*
 * Matches the start of a file against the signatures or opening text of dictionary formats.
 * SourceHead takes its bytes from RawHead, drops a byte-order mark and narrows UTF-16, so text
 * formats can be compared as ASCII; a file without a mark comes through unchanged. The checks keep
 * no state and see just the head they are given.
 */
#include "formats/format_sniffers.h"

#include <cstdint>

#include "formats/stardict_ifo.h"
#include "formats/text_decoder.h"
#include "platform/read_only_file.h"

namespace tolvek {
namespace {

bool IsNameEnd(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string RawHead(const std::string& utf8Path, std::size_t size) {
    ReadOnlyFile file;
    std::string reason;
    if (!file.Open(utf8Path, reason)) return {};
    std::string head(size, '\0');
    // A short read shrinks the buffer to what arrived; a failed one gives the same empty result as
    // a file that did not open.
    const std::int64_t n = file.Read(head.data(), head.size(), reason);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

std::string SourceHead(const std::string& utf8Path) {
    const std::string head = RawHead(utf8Path, 512);
    const MarkedEncoding mark = SniffByteOrderMark(head);
    if (mark.length == 0) return head;
    if (mark.encoding == TextEncoding::Utf8) return head.substr(mark.length);
    const bool le = mark.encoding == TextEncoding::Utf16Le;
    std::string narrow;
    // Starts past the two-byte mark and drops an odd last byte, so 512 bytes give at most 255
    // characters. A unit with a nonzero high byte becomes '?', lest its low byte pass for a
    // signature's letter.
    for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
        const char low = le ? head[i] : head[i + 1];
        const char high = le ? head[i + 1] : head[i];
        narrow.push_back(high == 0 ? low : '?');
    }
    return narrow;
}

bool LooksMdict(std::string_view head) {
    if (head.size() < 4 + 2 * 12) return false;
    std::string root;
    // Skips the four size bytes. Thirteen characters cover the longer name, "<Library_Data"; the
    // minimum of 28 bytes leaves twelve, just enough for "<Dictionary " with its space.
    for (std::size_t i = 4; i + 1 < head.size() && root.size() < 13; i += 2) {
        if (head[i + 1] != 0) return false;
        root.push_back(head[i]);
    }
    return root.starts_with("<Dictionary ") || root.starts_with("<Library_Data");
}

bool LooksBgl(std::string_view head) {
    return head.starts_with(std::string_view("\x12\x34\x00\x01", 4)) ||
           head.starts_with(std::string_view("\x12\x34\x00\x02", 4));
}

bool LooksSlob(std::string_view head) {
    return head.starts_with(std::string_view("!-1SLOB\x1F", 8));
}

bool LooksLsd(std::string_view head) {
    return head.starts_with(std::string_view("LingVo\0", 7));
}

bool LooksGls(std::string_view head) {
    return head.starts_with("### Glossary title:");
}

bool LooksStarDictIfo(std::string_view head) {
    return head.starts_with(kIfoMagic);
}

// The quote keeps a three-line source whose first word merely starts with "#NAME" a three-line
// source.
bool LooksDsl(std::string_view head) {
    if (!head.starts_with("#NAME")) return false;
    // At least one blank must follow the five characters: `#NAME "X"` has its quote at 6, while
    // `#NAME"X"` has it at 5 and is refused.
    const std::size_t quote = head.find_first_not_of(" \t", 5);
    return quote > 5 && quote != std::string_view::npos && head[quote] == '"';
}

bool LooksXdxf(std::string_view head) {
    std::size_t at = 0;
    while (at < head.size()) {
        at = head.find('<', at);
        if (at == std::string_view::npos) return false;
        const std::string_view rest = head.substr(at + 1);
        // The next character must end the name: "<xdxfs" is refused, and so is a head cut right
        // after "<xdxf".
        if (rest.starts_with("xdxf")) return rest.size() > 4 && IsNameEnd(rest[4]);
        // The XML declaration, comments and the DOCTYPE come before the root.
        if (!rest.starts_with("?") && !rest.starts_with("!")) return false;
        ++at;
    }
    return false;
}

bool LooksSqlite(std::string_view rawHead) {
    return rawHead.starts_with(kSqliteHeader);
}

}  // namespace tolvek
