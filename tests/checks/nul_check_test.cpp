#include "compile/checks/nul_check.h"

#include <gtest/gtest.h>

#include <variant>

#include "line_feed.h"

namespace tolvek {
namespace {

using K = SourceFinding::Kind;

struct NulRun {
    std::vector<SourceFinding> beforeFinish;  // reported while the lines came in
    std::vector<SourceFinding> all;
    bool sawNul = false;
};

NulRun RunNulCheck(const std::string& bytes, ByteOrderMark bom = ByteOrderMark::None) {
    NulCheck check(bom);
    test::KeptFindings kept;
    test::FeedLines(
        bytes, 5,
        [&](std::string_view part, std::size_t start, std::size_t, const SourceLine& line) {
            check.OnPart(part, start, line.Number());
        },
        [&](const SourceLine&, std::size_t) { check.OnLineEnd(kept); });
    NulRun run;
    run.beforeFinish = kept.findings;
    run.sawNul = check.SawNul();
    check.Finish(kept);
    run.all = kept.findings;
    EXPECT_EQ(check.FoundNoText(), !run.all.empty());
    return run;
}

std::string Utf16(std::string_view ascii, bool bigEndian) {
    std::string out;
    for (const char c : ascii)
        out.append(bigEndian ? std::string{'\0', c} : std::string{c, '\0'});
    return out;
}

// Which finding the NULs make depends on where they stand in the file's first 4096 bytes: all
// in odd places is UTF-16 LE, all in even ones UTF-16 BE, anything else a file that is no text.
TEST(NulCheck, TellsUtf16FromOtherBytesByWhereTheNulsStand) {
    struct Case {
        const char* name;
        std::string bytes;
        ByteOrderMark bom;
        K kind;
        bool bigEndian;
    };
    const std::string entries = Utf16("word\ndefinition\n-\n", false);
    const std::vector<Case> cases = {
        {"UTF-16 LE", entries, ByteOrderMark::None, K::Utf16WithoutBom, false},
        {"UTF-16 BE", Utf16("word\ndefinition\n-\n", true), ByteOrderMark::None, K::Utf16WithoutBom,
         true},
        // The mark's three bytes count: the same bytes after it stand in the other parity.
        {"after a UTF-8 mark", entries, ByteOrderMark::Utf8, K::Utf16WithoutBom, true},
        // Text read as UTF-16 by its mark is converted: a NUL in it was one in the file.
        {"NULs in text read by its UTF-16 mark", entries, ByteOrderMark::Utf16Le, K::NulBytes,
         false},
        {"a program",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3E\0",
                     20),
         ByteOrderMark::None, K::NulBytes, false},
    };
    for (const Case& c : cases) {
        const NulRun run = RunNulCheck(c.bytes, c.bom);
        ASSERT_EQ(run.all.size(), 1u) << c.name;
        EXPECT_EQ(run.all[0].kind, c.kind) << c.name;
        EXPECT_EQ(run.all[0].line, 1) << c.name;
        const auto* utf16 = std::get_if<SourceFinding::Utf16>(&run.all[0].data);
        EXPECT_EQ(utf16 != nullptr && utf16->bigEndian, c.bigEndian) << c.name;
        EXPECT_TRUE(run.sawNul) << c.name;
    }
}

// A NUL far into a text file: its line and byte, reported at the end of its line once the
// sample at the start is complete, not only after the last line.
TEST(NulCheck, PlacesAStrayNulAndReportsItWithoutWaitingForTheEnd) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "word\ndefinition\n-\n";
    bytes += std::string("the w\0rd\nd\n-\n", 14);
    for (int i = 0; i < 10; ++i)
        bytes += "word\ndefinition\n-\n";
    const NulRun run = RunNulCheck(bytes);
    ASSERT_EQ(run.beforeFinish.size(), 1u);
    EXPECT_EQ(run.beforeFinish[0].kind, K::NulBytes);
    const auto& nul = run.beforeFinish[0].Get<SourceFinding::Nul>();
    EXPECT_EQ(nul.line, 3001);
    EXPECT_EQ(nul.position, 6);
    EXPECT_EQ(run.all.size(), 1u);
}

TEST(NulCheck, TextWithoutNulsIsText) {
    const NulRun run = RunNulCheck("кот\ncat\n-\n" + std::string(5000, 'a'));
    EXPECT_TRUE(run.all.empty());
    EXPECT_FALSE(run.sawNul);
}

}  // namespace
}  // namespace tolvek
