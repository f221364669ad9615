#include "compile/checks/shift_check.h"

#include <gtest/gtest.h>

#include "line_feed.h"
#include "test_support.h"

namespace tolvek {
namespace {

struct ShiftRun {
    std::vector<SourceFinding> findings;
    bool hasSeparator = false;
    std::string separator;
};

ShiftRun RunShiftCheck(std::string_view bytes, int codePage = 0) {
    ShiftCheck check(codePage);
    long long lines = 0;
    test::FeedLines(
        bytes, 4, [](std::string_view, std::size_t, std::size_t, const SourceLine&) {},
        [&](const SourceLine& line, std::size_t) {
            check.OnLineEnd(line);
            ++lines;
        });
    test::KeptFindings kept;
    check.Finish(lines, kept);
    return {kept.findings, check.HasSeparator(), check.Separator()};
}

// The separator is what repeats three lines apart, whatever it is, decoded as the source's
// lines are; a value longer than a separator can be is never taken for one.
TEST(ShiftCheck, LearnsTheSeparatorAsTheSourceReadsIt) {
    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        bool hasSeparator;
        std::string separator;
    };
    const std::vector<Case> cases = {
        {"a hyphen", test::NumberedEntries(1, 20, "-"), 0, true, "-"},
        {"an empty line, CR LF", test::NumberedEntries(1, 20, "\r"), 0, true, ""},
        {"windows-1251 read as ANSI", test::NumberedEntries(1, 20, "\xEA\xEE\xF2"), 1251, true,
         "кот"},
        {"a control character", test::NumberedEntries(1, 20, "\x1B"), 0, true, "\\x1B"},
        {"too long for a separator", test::NumberedEntries(1, 20, std::string(65, '*')), 0, false,
         ""},
        {"free text", "w1\nd1\n[1]\nw2\nd2\n[2]\nw3\nd3\n[3]\nw4\nd4\n[4]\nw5\nd5\n[5]\n", 0, false,
         ""},
        {"fewer than four entries", test::NumberedEntries(1, 3, "-"), 0, false, ""},
    };
    for (const Case& c : cases) {
        const ShiftRun run = RunShiftCheck(c.bytes, c.codePage);
        EXPECT_EQ(run.hasSeparator, c.hasSeparator) << c.name;
        EXPECT_EQ(run.separator, c.separator) << c.name;
        EXPECT_TRUE(run.findings.empty()) << c.name;
    }
}

// The shift is reported at the first entry out of step, quoting its third line, with how many
// entries stand out of step: to the next extra line, or to the end with the incomplete last
// entry.
TEST(ShiftCheck, PlacesTheShiftAndCountsTheEntriesOutOfStep) {
    const std::string lost =
        test::NumberedEntries(1, 4, "***") + "w5\n***\n" + test::NumberedEntries(6, 10, "***");
    const std::string lostThenExtra = test::NumberedEntries(1, 4, "***") + "w5\n***\n" +
                                      test::NumberedEntries(6, 8, "***") + "extra\n" +
                                      test::NumberedEntries(9, 12, "***");
    const std::string longThird = test::NumberedEntries(1, 4, "-") + "w5\n-\n" +
                                  std::string(100, 'x') + "\nd6\n-\n" +
                                  test::NumberedEntries(7, 10, "-");
    struct Case {
        const char* name;
        std::string bytes;
        long long line;
        std::string quote;
        long long count;
    };
    const std::vector<Case> cases = {
        {"a lost line, to the end", lost, 13, "w6", 6},
        {"a lost line, then an extra one", lostThenExtra, 13, "w6", 4},
        {"a long third line is quoted short", longThird, 13, std::string(60, 'x') + "…", 6},
    };
    for (const Case& c : cases) {
        const ShiftRun run = RunShiftCheck(c.bytes);
        ASSERT_EQ(run.findings.size(), 1u) << c.name;
        const SourceFinding& f = run.findings[0];
        EXPECT_EQ(f.kind, SourceFinding::Kind::ShiftedEntries) << c.name;
        EXPECT_EQ(f.line, c.line) << c.name;
        EXPECT_EQ(f.quote, c.quote) << c.name;
        EXPECT_EQ(f.Get<SourceFinding::Shifted>().entriesOutOfStep, c.count) << c.name;
    }
}

}  // namespace
}  // namespace tolvek
