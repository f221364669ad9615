#include "formats/markup_plain.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tolvek {
namespace {

constexpr bool Dropped(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F;
}

// The entity HTML needs for `c`, or nullptr when it stands as it is.
constexpr const char* HtmlEscape(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
    }
}

// What plain text's conversion does with each byte. The values are counted on: a blank is 1,
// what needs more than a copy is 2 and above.
enum PlainByte : unsigned char { kKept, kSpace, kEscaped, kLineEnd, kDropped };

constexpr std::array<PlainByte, 256> kPlainBytes = [] {
    std::array<PlainByte, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (HtmlEscape(c) != nullptr)
            bytes[b] = kEscaped;
        else if (c == ' ')
            bytes[b] = kSpace;
        else if (c == '\r' || c == '\n')
            bytes[b] = kLineEnd;
        else if (Dropped(c))
            bytes[b] = kDropped;
    }
    return bytes;
}();

// Whether the sixteen bytes at p are all copied as they stand: none that HTML escapes, no line
// end or control character (a TAB is left to the byte-by-byte loop too), and no blank after a
// blank. p[16] must be readable. GCC's vectors: SSE2 on x86, whatever the target has elsewhere.
bool SixteenCopiedAsTheyStand(const char* p, bool spaceBefore) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    Bytes bytes, next;
    std::memcpy(&bytes, p, sizeof bytes);
    std::memcpy(&next, p + 1, sizeof next);
    const auto special = (bytes < 0x20) | (bytes == '&') | (bytes == '<') | (bytes == '>') |
                         (bytes == 0x7F) | ((bytes == ' ') & (next == ' '));
    std::uint64_t half[2];
    std::memcpy(half, &special, sizeof half);
    return (half[0] | half[1]) == 0 && !(spaceBefore && *p == ' ');
}

// The first byte of `text` from `from` on that HTML escapes, or its size. Sixteen bytes at a time
// while none is: a 100 MB line of a card is mostly text.
std::size_t NextEscaped(std::string_view text, std::size_t from) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    std::size_t i = from;
    for (; i + 16 <= text.size(); i += 16) {
        Bytes bytes;
        std::memcpy(&bytes, text.data() + i, sizeof bytes);
        const auto escaped = (bytes == '&') | (bytes == '<') | (bytes == '>');
        std::uint64_t half[2];
        std::memcpy(half, &escaped, sizeof half);
        if ((half[0] | half[1]) != 0) break;
    }
    while (i < text.size() && HtmlEscape(text[i]) == nullptr)
        ++i;
    return i;
}

// Plain text as HTML, up to its end or, with kStopAtMarkup, up to the first '<' or '&'. Returns
// the bytes converted.
template <bool kStopAtMarkup>
std::size_t AppendPlain(std::string_view text, std::string& out, bool& afterSpace) {
    const char* const end = text.data() + text.size();
    const char* run = text.data();
    const char* p = run;
    unsigned spaceBefore = afterSpace ? 1 : 0;
    for (;;) {
        // Copied as they stand: ordinary bytes, and a blank after one. Sixteen at a time while
        // none needs more, then one by one, up to sixteen of them, to the one that does. The
        // one-by-one loop leaves only at such a byte, so the branches that text would mispredict
        // stay out of it.
        while (end - p > 16 && SixteenCopiedAsTheyStand(p, spaceBefore != 0)) {
            p += 16;
            spaceBefore = p[-1] == ' ' ? 1 : 0;
        }
        const char* const stop = end - p > 16 ? p + 16 : end;
        while (p != stop) {
            const unsigned kind = kPlainBytes[static_cast<unsigned char>(*p)];
            if (kind + (kind & spaceBefore) >= 2) break;
            spaceBefore = kind;
            ++p;
        }
        if (p == end) break;
        if (p == stop) continue;
        const char c = *p;
        if (kStopAtMarkup && (c == '<' || c == '&')) break;
        out.append(run, static_cast<std::size_t>(p - run));
        run = ++p;
        switch (kPlainBytes[static_cast<unsigned char>(c)]) {
            case kSpace:  // one that HTML would fold away
                out.append(kHtmlNbsp);
                break;
            case kEscaped:
                out.append(HtmlEscape(c));
                spaceBefore = 0;
                break;
            case kLineEnd:
                // A CR before an LF writes nothing: the LF writes the break.
                if (c == '\n' || p == end || *p != '\n') {
                    out.append(kHtmlLineBreak);
                    spaceBefore = 1;
                }
                break;
            case kKept:
            case kDropped:
                break;
        }
    }
    out.append(run, static_cast<std::size_t>(p - run));
    afterSpace = spaceBefore != 0;
    return static_cast<std::size_t>(p - text.data());
}

}  // namespace

std::string_view WithoutTrailingLineEnds(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

void AppendWordOnOneLine(std::string_view word, std::string& out) {
    for (const char c : word) {
        if (c == '\n' || c == '\r' || c == '\t')
            out.push_back(' ');
        else if (!Dropped(c))
            out.push_back(c);
    }
}

void AppendEscapedHtml(std::string_view text, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = NextEscaped(text, 0); i < text.size(); i = NextEscaped(text, i + 1)) {
        out.append(text.substr(start, i - start)).append(HtmlEscape(text[i]));
        start = i + 1;
    }
    out.append(text.substr(start));
}

void AppendPlainTextAsHtml(std::string_view text, std::string& out, bool atLineStart) {
    AppendPlain<false>(text, out, atLineStart);
}

std::size_t AppendPlainTextUpToMarkup(std::string_view text, std::string& out, bool& afterSpace) {
    return AppendPlain<true>(text, out, afterSpace);
}

void AppendHtmlOnOneLine(std::string_view html, std::string& out) {
    // Most articles hold no control character at all: they are copied in one piece up to the
    // first one.
    std::size_t clean = 0;
    // Eight bytes at a time: a byte below 0x20 or DEL in a word shows in its high bits.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    for (std::uint64_t word; clean + 8 <= html.size(); clean += 8) {
        std::memcpy(&word, html.data() + clean, 8);
        const std::uint64_t low = (word - 0x20 * kOnes) & ~word;
        const std::uint64_t del = ((word ^ (0x7F * kOnes)) - kOnes) & ~(word ^ (0x7F * kOnes));
        if ((low | del) & kHigh) break;
    }
    while (clean < html.size() && static_cast<unsigned char>(html[clean]) >= 0x20 &&
           html[clean] != 0x7F)
        ++clean;
    out.append(html.data(), clean);
    if (clean == html.size()) return;
    out.reserve(out.size() + html.size() - clean);
    for (std::size_t i = clean; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r')
            out.push_back(' ');
        else if (!Dropped(c))
            out.push_back(c);
    }
}

}  // namespace tolvek
