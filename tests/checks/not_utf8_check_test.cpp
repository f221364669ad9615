#include "compile/checks/not_utf8_check.h"

#include <gtest/gtest.h>

#include "line_feed.h"

namespace tolvek {
namespace {

using K = SourceFinding::Kind;

struct NotUtf8Run {
    std::vector<SourceFinding> findings;
    bool knowsEveryLine = false;
    std::vector<long long> lines;
    bool wrongEncoding = false;
};

NotUtf8Run RunNotUtf8Check(std::string_view bytes, std::size_t partBytes, int ansiCodePage = 1252) {
    NotUtf8Check check(ansiCodePage);
    test::KeptFindings kept;
    test::FeedLines(
        bytes, partBytes,
        [&](std::string_view part, std::size_t start, std::size_t bad, const SourceLine&) {
            check.OnPart(part, start, bad);
        },
        [&](const SourceLine& line, std::size_t bad) {
            if (bad != SourceLine::kNoBadByte) check.OnPart({}, line.Bytes(), bad);
            check.OnLineEnd(line, kept);
        });
    check.Finish(kept);
    return {kept.findings, check.KnowsEveryLine(), check.Lines(), check.FoundWrongEncoding()};
}

// The text around the first bad byte is gathered from the parts before it, its own and the
// ones after it: the quote is the same whatever parts the reader hands the line over in, a
// bad lead byte that a part's end cut from what follows it included.
TEST(NotUtf8Check, QuotesTheSameWhereverThePartsEnd) {
    struct Case {
        std::string line;
        long long position;
        std::string quote;
        int codePage;
        std::string reading;
    };
    const std::vector<Case> cases = {
        {"a long line, façade: fa\xE7"
         "ade and a little more text after it",
         25, "…ine, façade: fa\\xE7ade and a little more t…", 1252,
         "…ine, façade: façade and a little more t…"},
        {"кот и соба\xEA\xE0", 19, "…от и соба\\xEA\\xE0", 1251, "…от и собака"},
        {"the end: ab\xD0", 12, "the end: ab\\xD0", 1252, "the end: abÐ"},
    };
    for (const Case& c : cases) {
        for (std::size_t partBytes = 1; partBytes <= c.line.size(); ++partBytes) {
            const NotUtf8Run run = RunNotUtf8Check(c.line + "\n", partBytes);
            ASSERT_EQ(run.findings.size(), 2u) << c.line;
            const SourceFinding& f = run.findings[0];
            EXPECT_EQ(f.kind, K::NotUtf8);
            const auto& d = f.Get<SourceFinding::LineNotUtf8>();
            EXPECT_EQ(d.position, c.position) << c.line << ", parts of " << partBytes;
            EXPECT_EQ(f.quote, c.quote) << c.line << ", parts of " << partBytes;
            EXPECT_EQ(d.codePage, c.codePage) << c.line << ", parts of " << partBytes;
            EXPECT_EQ(d.reading, c.reading) << c.line << ", parts of " << partBytes;
        }
    }
}

// Past the lines judged for the note, a line not UTF-8 is only placed and counted: its text is
// no longer gathered or read in any code page. Past the lines remembered, the definitions pass
// has to validate every line itself.
TEST(NotUtf8Check, BoundsWhatItGathersAndRemembers) {
    std::string bytes;
    const long long bad = 5000;
    for (long long i = 0; i < bad; ++i)
        bytes += "caf\xE9\n";
    bytes += "кот\n";
    const NotUtf8Run run = RunNotUtf8Check(bytes, 4096);
    ASSERT_EQ(run.findings.size(), static_cast<std::size_t>(bad + 1));
    for (long long i = 0; i < bad; ++i) {
        const SourceFinding& f = run.findings[static_cast<std::size_t>(i)];
        ASSERT_EQ(f.line, i + 1);
        ASSERT_EQ(f.Get<SourceFinding::LineNotUtf8>().position, 4);
        ASSERT_EQ(f.quote.empty(), i >= NotUtf8Check::kJudgedLines) << i;
    }
    const SourceFinding& summary = run.findings.back();
    EXPECT_EQ(summary.kind, K::NotUtf8Summary);
    const auto& lines = summary.Get<SourceFinding::LinesNotUtf8>();
    EXPECT_EQ(lines.lines, bad);
    EXPECT_EQ(lines.nonAsciiLines, bad + 1);
    EXPECT_EQ(lines.advisedCodePage, 1252);
    EXPECT_TRUE(lines.mostly);
    EXPECT_TRUE(run.wrongEncoding);
    EXPECT_FALSE(run.knowsEveryLine);
    EXPECT_EQ(run.lines.size(), 4096u);
}

// A few stray bytes in a UTF-8 file: the lines are remembered for the definitions pass, and
// the encoding is right.
TEST(NotUtf8Check, StrayBytesLeaveTheEncodingRight) {
    const NotUtf8Run run = RunNotUtf8Check("кот\nпёс\nсоба\xEA\xE0\nёж\n", 3);
    ASSERT_EQ(run.findings.size(), 2u);
    const auto& lines = run.findings[1].Get<SourceFinding::LinesNotUtf8>();
    EXPECT_EQ(lines.lines, 1);
    EXPECT_EQ(lines.nonAsciiLines, 4);
    EXPECT_FALSE(lines.mostly);
    EXPECT_FALSE(run.wrongEncoding);
    EXPECT_TRUE(run.knowsEveryLine);
    EXPECT_EQ(run.lines, std::vector<long long>{3});
}

}  // namespace
}  // namespace tolvek
