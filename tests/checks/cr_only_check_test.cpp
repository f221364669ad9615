#include "compile/checks/cr_only_check.h"

#include <gtest/gtest.h>

#include "line_feed.h"

namespace tolvek {
namespace {

bool FindsCrOnly(std::string_view bytes, std::size_t partBytes) {
    CrOnlyCheck check;
    long long lines = 0;
    test::FeedLines(
        bytes, partBytes,
        [&](std::string_view part, std::size_t, std::size_t, const SourceLine& line) {
            if (line.Number() == 1) check.OnFirstLinePart(part);
        },
        [&](const SourceLine&, std::size_t) { ++lines; });
    test::KeptFindings kept;
    check.Finish(lines, kept);
    EXPECT_LE(kept.findings.size(), 1u);
    return !kept.findings.empty() && kept.findings[0].kind == SourceFinding::Kind::CrOnlyLineEnds;
}

// A CR with text after it in a source of one line: the lines ran together. A CR that ends the
// line, or a CR inside one line of many, is not that, wherever the parts end.
TEST(CrOnlyCheck, FindsLinesRunTogetherWhereverThePartsEnd) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"w1\rd1\r-\r", true}, {"w1\rd1", true},     {"ab\r\rcd", true}, {"word\r", false},
        {"word\r\n", false},   {"a\rb\nd\n", false}, {"word", false},    {"\r\r\r", true},
    };
    for (const auto& [bytes, found] : cases)
        for (std::size_t partBytes = 1; partBytes <= bytes.size(); ++partBytes)
            EXPECT_EQ(FindsCrOnly(bytes, partBytes), found) << bytes << ", parts of " << partBytes;
}

}  // namespace
}  // namespace tolvek
