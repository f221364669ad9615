#include "compile/source_survey.h"

#include <gtest/gtest.h>

#include <map>

#include "compile/log_texts.h"
#include "platform/path_text.h"
#include "test_support.h"

namespace tolvek {
namespace {

using K = SourceFinding::Kind;

// kind@line for each finding shown, as --check would list them.
std::vector<std::string> Shown(const SourceSurvey& survey) {
    static const std::map<K, std::string> kNames = {
        {K::EmptyWord, "empty-word"},
        {K::EmptyDefinition, "empty-def"},
        {K::EmptySource, "empty-file"},
        {K::EmptyLastEntry, "empty-last"},
        {K::ValueTooLong, "too-long"},
        {K::NulBytes, "nul"},
        {K::Utf8Bom, "utf8-bom"},
        {K::MoreOfKind, "more"},
        {K::Utf16WithoutBom, "utf16-no-bom"},
    };
    std::vector<std::string> shown;
    for (const auto& f : survey.findings) {
        const auto name = kNames.find(f.kind);
        std::string d = (name == kNames.end() ? "?" : name->second) + "@" + std::to_string(f.line);
        if (f.kind == K::ValueTooLong)
            d += " x" + std::to_string(f.Get<SourceFinding::TooLong>().bytes);
        if (f.kind == K::EmptySource)
            d += std::string(" x") + (f.Get<SourceFinding::Empty>().ctrlZ ? "1" : "0");
        if (f.kind == K::MoreOfKind) d += " x" + std::to_string(f.Get<SourceFinding::More>().count);
        shown.push_back(d);
    }
    return shown;
}

SourceSurvey Survey(const std::string& bytes, std::size_t valueLimit = 0) {
    test::TempDir dir;
    test::WriteFile(dir / "s.txt", bytes);
    return SurveySource({(dir / "s.txt").string(), SourceEncoding::Utf8, 0, false, valueLimit});
}

// What only the whole source shows, and the values that SQLite would refuse: here with a limit
// of 12 bytes, as a compile meets 1,000,000,000.
TEST(SourceSurvey, WholeSourceFindingsAndRefusedValues) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> shown;
        long long warnings;
    };
    const std::vector<Case> cases = {
        {"an empty file", "", {"empty-file@1 x0"}, 1},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {"utf8-bom@1", "empty-file@1 x0"}, 1},
        {"a Ctrl-Z first", "\x1Aw\nd\n-\n", {"empty-file@1 x1"}, 1},
        {"one line end at the end: no empty entry", "w\nd\n-\n", {}, 0},
        {"two blank lines at the end",
         "w\nd\n-\n\n\n",
         {"empty-word@4", "empty-last@4", "empty-def@5"},
         2},
        {"blank lines and a separator at the end",
         "w\nd\n-\n\n\n-\n",
         {"empty-word@4", "empty-def@5"},
         2},
        {"blank lines only: one empty entry, not a last one",
         "\n\n\n",
         {"empty-word@1", "empty-def@2"},
         2},
        {"a word and a definition too long to store",
         "ABCDEFGHIJKLM\n\"\"\"\n-\nw\nd\n-\n",
         {"too-long@1 x13", "too-long@2 x18"},
         2},
        {"eleven empty definitions: ten, then how many more",
         [] {
             std::string s;
             for (int i = 0; i < 11; ++i)
                 s.append("w").append(std::to_string(i)).append("\n\n-\n");
             return s;
         }(),
         {"empty-def@2", "empty-def@5", "empty-def@8", "empty-def@11", "empty-def@14",
          "empty-def@17", "empty-def@20", "empty-def@23", "empty-def@26", "empty-def@29",
          "more@32 x1"},
         11},
        {"a NUL byte: that one finding, the rest counted",
         std::string("\0\n\n-\n\n\n", 7),
         {"nul@1"},
         4},
    };
    for (const auto& c : cases) {
        const SourceSurvey survey = Survey(c.bytes, 12);
        EXPECT_TRUE(survey.readable) << c.name;
        EXPECT_EQ(Shown(survey), c.shown) << c.name;
        EXPECT_EQ(survey.warnings, c.warnings) << c.name;
        const bool noText = !c.shown.empty() && c.shown[0].starts_with("nul");
        EXPECT_EQ(survey.notShown, noText ? c.warnings - 1 : 0) << c.name;
    }
}

TEST(SourceSurvey, TooLongSaysWhatTheCompileDoes) {
    const SourceSurvey survey = Survey("ABCDEFGHIJKLM\nd\n-\n", 12);
    ASSERT_EQ(survey.findings.size(), 1u);
    EXPECT_EQ(logtext::FindingText(survey.findings[0]),
              "слово в линии 1 слишком длинное для SQLite: чтобы его сохранить, нужно 13 байт, а "
              "SQLite сохраняет не больше 12. Компиляция сохранит на его месте пустой текст.");
}

TEST(SourceSurvey, UnreadableSource) {
    test::TempDir dir;
    const SourceSurvey survey = SurveySource({(dir / "none.txt").string()});
    EXPECT_FALSE(survey.readable);
    EXPECT_EQ(survey.failedStep, SourceFailure::Step::Open);
}

// Words read by the wrong encoding are no words of the source: their repeats (runs of U+FFFD)
// are left out. Read by the right one, the same words repeat as homographs do.
TEST(SourceSurvey, RepeatedWordsOnlyInTheRightEncoding) {
    test::TempDir dir;
    std::string source;
    for (const char* word : {"\xEA\xEE\xF2", "\xEF\xE5\xF1", "\xEA\xEE\xF2", "\xEB\xE8\xF1"})
        source += std::string(word) + "\nd\n-\n";
    test::WriteFile(dir / "s.txt", source);
    const std::string path = (dir / "s.txt").string();
    const SourceSurvey asUtf8 = SurveySource({path, SourceEncoding::Utf8, 0, false, 0});
    EXPECT_EQ(asUtf8.duplicates, 0);
    EXPECT_TRUE(asUtf8.duplicateExamples.empty());
    const SourceSurvey as1251 = SurveySource({path, SourceEncoding::Ansi, 1251, false, 0});
    EXPECT_EQ(as1251.duplicates, 1);
    EXPECT_EQ(as1251.duplicateExamples, std::vector<std::string>{"КОТ"});
}

// A missing media file's path is written with the system's separator throughout, whatever
// separator the name in the definition uses.
TEST(SourceSurvey, MissingMediaPathHasOneSeparator) {
    test::TempDir dir;
    test::WriteFile(dir / "s.txt", "w\nсм. <5>sounds/cat.wav</5>\n-\n");
    const SourceSurvey survey =
        SurveySource({(dir / "s.txt").string(), SourceEncoding::Utf8, 0, true, 0});
    ASSERT_EQ(survey.findings.size(), 1u);
    EXPECT_EQ(survey.findings[0].kind, K::MediaMissing);
    EXPECT_EQ(survey.findings[0].Get<SourceFinding::Missing>().path,
              PathToUtf8(dir / "sounds" / "cat.wav"));
}

}  // namespace
}  // namespace tolvek
