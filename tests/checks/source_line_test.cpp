#include "compile/checks/source_line.h"

#include <gtest/gtest.h>

#include "line_feed.h"

namespace tolvek {
namespace {

// What the parts of one line show, the line cut into parts of `partBytes`.
struct Shown {
    std::size_t bad = SourceLine::kNoBadByte;  // the first bad byte's offset, from Add or End
    bool isUtf8 = true;
    bool hasNonAscii = false;
    bool onlyCrs = true;
    bool operator==(const Shown&) const = default;
};

Shown Show(std::string_view bytes, std::size_t partBytes) {
    Shown shown;
    test::FeedLines(
        bytes, partBytes,
        [&](std::string_view, std::size_t, std::size_t bad, const SourceLine&) {
            if (bad != SourceLine::kNoBadByte) shown.bad = bad;
        },
        [&](const SourceLine& line, std::size_t bad) {
            if (bad != SourceLine::kNoBadByte) shown.bad = bad;
            shown.isUtf8 = line.IsUtf8();
            shown.hasNonAscii = line.HasNonAscii();
            shown.onlyCrs = line.OnlyCrs();
        });
    return shown;
}

// The reader hands a line over in whatever parts its buffer holds: the first bad byte and the
// rest of what a line shows are the same however it is cut, a sequence cut by a part's end
// included.
TEST(SourceLine, ShowsTheSameWhereverThePartsEnd) {
    const std::size_t none = SourceLine::kNoBadByte;
    struct Case {
        const char* name;
        std::string bytes;
        Shown shown;
    };
    const std::vector<Case> cases = {
        {"ASCII", "plain words", {none, true, false, false}},
        {"CRs only", "\r\r", {none, true, false, true}},
        {"two- to four-byte sequences", "кот ж€ 😀", {none, true, true, false}},
        {"a lone windows-1252 byte", "caf\xE9 au lait", {3, false, true, false}},
        {"a continuation byte first", "\x80x", {0, false, true, false}},
        {"a sequence that a new lead cuts", "ab\xD0\xD0\xBA", {2, false, true, false}},
        {"a sequence the line end cuts", "abc\xE2\x82", {3, false, true, false}},
        {"a bad byte after a good sequence", "кот\xFF", {6, false, true, false}},
        {"an overlong encoding", "a\xC0\xAF", {1, false, true, false}},
        {"a surrogate", "a\xED\xA0\x80", {1, false, true, false}},
    };
    for (const Case& c : cases)
        for (std::size_t partBytes = 1; partBytes <= c.bytes.size(); ++partBytes)
            EXPECT_EQ(Show(c.bytes, partBytes), c.shown) << c.name << ", parts of " << partBytes;
}

// A line is never held whole: its first bytes only, enough for a quote or a separator.
TEST(SourceLine, KeepsTheFirstBytesAndCountsLines) {
    const std::string longLine(2000, 'x');
    struct Seen {
        long long number;
        std::size_t bytes;
        std::string prefix;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    test::FeedLines(
        "a\r\n" + longLine + "\n\n", 7,
        [](std::string_view, std::size_t, std::size_t, const SourceLine&) {},
        [&](const SourceLine& line, std::size_t) {
            seen.push_back({line.Number(), line.Bytes(), line.Prefix()});
        });
    const std::vector<Seen> expected = {
        {1, 2, "a\r"}, {2, 2000, longLine.substr(0, SourceLine::kPrefixBytes)}, {3, 0, ""}};
    EXPECT_TRUE(seen == expected);
}

}  // namespace
}  // namespace tolvek
