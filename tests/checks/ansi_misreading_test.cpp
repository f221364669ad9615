#include <gtest/gtest.h>

#include "compile/checks/cp1251_as_ansi_check.h"
#include "compile/checks/utf8_as_ansi_check.h"
#include "line_feed.h"

namespace tolvek {
namespace {

using K = SourceFinding::Kind;

// Both checks of a source decoded by an ANSI code page, over the same lines.
std::vector<SourceFinding> RunAnsiChecks(std::string_view bytes, int codePage, bool named) {
    Utf8AsAnsiCheck utf8(codePage, named);
    Cp1251AsAnsiCheck cp1251(codePage, named);
    test::FeedLines(
        bytes, 3, [](std::string_view, std::size_t, std::size_t, const SourceLine&) {},
        [&](const SourceLine& line, std::size_t) {
            utf8.OnLineEnd(line);
            cp1251.OnLineEnd(line);
        });
    test::KeptFindings kept;
    utf8.Finish(kept);
    cp1251.Finish(kept);
    EXPECT_EQ(utf8.FoundWrongEncoding() || cp1251.FoundWrongEncoding(), !kept.findings.empty());
    return kept.findings;
}

TEST(AnsiMisreading, FindsUtf8AndWindows1251ReadByAnotherCodePage) {
    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        bool named;
        std::vector<K> kinds;
        long long line;
        std::string quote;
        long long count;
    };
    const std::string cp1251 = "w\n\xEA\xEE\xF2\n-\nw\n\xEF\xE5\xF1 caf\xE9\n-\n";
    const std::vector<Case> cases = {
        {"UTF-8", "cat\nкот\n-\ndog\nпёс\n-\n", 1252, false, {K::LooksUtf8}, 2, "кот", 2},
        {"UTF-8 in a code page named", "cat\nкот\n-\n", 1250, true, {K::LooksUtf8}, 2, "кот", 1},
        {"UTF-8 and one line that is not",
         "cat\nкот\n-\nw\ncaf\xE9\n-\n",
         1252,
         false,
         {},
         0,
         "",
         0},
        {"windows-1251 under windows-1252", cp1251, 1252, false, {K::LooksCp1251}, 2, "кот", 2},
        // KOI8-R and ISO-8859-5 text looks much like windows-1251 by these bytes.
        {"windows-1251 bytes in a code page named", cp1251, 20866, true, {}, 0, "", 0},
        {"windows-1251 under windows-1251", cp1251, 1251, false, {}, 0, "", 0},
        {"accented Latin under windows-1252",
         "w\ncaf\xE9\n-\nw\nna\xEFve\n-\n",
         1252,
         false,
         {},
         0,
         "",
         0},
        {"ASCII", "cat\nfeline\n-\n", 1252, false, {}, 0, "", 0},
    };
    for (const Case& c : cases) {
        const auto findings = RunAnsiChecks(c.bytes, c.codePage, c.named);
        std::vector<K> kinds;
        for (const SourceFinding& f : findings)
            kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        if (findings.size() != 1) continue;
        EXPECT_EQ(findings[0].line, c.line) << c.name;
        EXPECT_EQ(findings[0].quote, c.quote) << c.name;
        const auto& misread = findings[0].Get<SourceFinding::Misread>();
        EXPECT_EQ(misread.lines, c.count) << c.name;
        EXPECT_EQ(misread.codePage, c.codePage) << c.name;
    }
}

}  // namespace
}  // namespace tolvek
