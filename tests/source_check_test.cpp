#include "compile/source_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <variant>

#include "compile/log_texts.h"
#include "compile/visible_text.h"
#include "test_support.h"

namespace tolvek {
namespace {

using K = SourceFinding::Kind;

// What the kinds carry, in one shape, so that the cases below read alike.
struct Carried {
    long long atLine = 0, position = 0, count = 0, total = 0;
    bool mostly = false, bigEndian = false;
    int codePage = 0;
    std::string expected;
    const K* of = nullptr;

    void operator()(std::monostate) {}
    void operator()(const SourceFinding::Shifted& d) {
        expected = d.separator;
        count = d.entriesOutOfStep;
    }
    void operator()(const SourceFinding::LineNotUtf8& d) {
        position = d.position;
        codePage = d.codePage;
        expected = d.reading;
    }
    void operator()(const SourceFinding::LinesNotUtf8& d) {
        count = d.lines;
        total = d.nonAsciiLines;
        mostly = d.mostly;
        codePage = d.advisedCodePage;
    }
    void operator()(const SourceFinding::Misread& d) {
        count = d.lines;
        codePage = d.codePage;
    }
    void operator()(const SourceFinding::Nul& d) {
        atLine = d.line;
        position = d.position;
    }
    void operator()(const SourceFinding::Utf16& d) { bigEndian = d.bigEndian; }
    void operator()(const SourceFinding::Bom& d) { bigEndian = d.bigEndian; }
    void operator()(const SourceFinding::More& d) {
        of = &d.of;
        count = d.count;
    }
    void operator()(const SourceFinding::Empty& d) { count = d.ctrlZ ? 1 : 0; }
    void operator()(const SourceFinding::TooLong& d) {
        count = d.bytes;
        total = d.limit;
    }
    void operator()(const SourceFinding::Missing&) {}
};

// A finding in one line of text: kind@line, then what it carries.
std::string Describe(const SourceFinding& f) {
    static const char* const kNames[] = {
        "shift",      "not-utf8",   "looks-utf8",     "looks-1251",    "cr-only",
        "utf8-bom",   "utf16-bom",  "media-name",     "media-close",   "more",
        "empty-word", "empty-def",  "not-utf8-lines", "nul",           "utf16-no-bom",
        "empty-file", "empty-last", "media-before",   "media-missing", "too-long"};
    static_assert(std::size(kNames) == SourceFinding::kKinds);
    std::string d = std::string(kNames[static_cast<int>(f.kind)]) + "@" + std::to_string(f.line);
    Carried c;
    std::visit(c, f.data);
    if (f.note) d += " note";
    if (c.atLine != 0) d += " at " + std::to_string(c.atLine);
    if (c.position != 0) d += " b" + std::to_string(c.position);
    if (!f.quote.empty()) d += " '" + f.quote + "'";
    if (f.kind == K::ShiftedEntries) d += " expected '" + c.expected + "'";
    if (c.count != 0) d += " x" + std::to_string(c.count);
    if (c.total != 0) d += " of " + std::to_string(c.total);
    if (c.mostly) d += " mostly";
    if (c.codePage != 0) d += " cp" + std::to_string(c.codePage);
    if (f.kind == K::NotUtf8 && !c.expected.empty()) d += " as '" + c.expected + "'";
    if (c.of != nullptr) d += " of " + std::to_string(static_cast<int>(*c.of));
    if (c.bigEndian) d += " BE";
    return d;
}

// Reads the source as the words pass does, with the check watching every line.
std::vector<std::string> Check(const std::string& bytes,
                               SourceEncoding encoding = SourceEncoding::Utf8,
                               long long* warnings = nullptr, int ansiCodePage = 1252) {
    test::TempDir dir;
    test::WriteFile(dir / "s.txt", bytes);
    TSourceReader reader(7);  // a tiny buffer: lines cross buffer boundaries
    EXPECT_TRUE(reader.Open((dir / "s.txt").string(), encoding));
    SourceCheck check(reader.ChosenEncoding(), reader.Bom(), ansiCodePage);
    reader.SetLineObserver(&check);
    std::string word;
    while (!reader.AtEnd()) {
        reader.ReadLine(word);
        reader.SkipLine();
        reader.SkipLine();
    }
    check.Finish();
    std::vector<SourceFinding> findings;
    check.TakeFindings(std::numeric_limits<long long>::max(), findings);
    std::vector<std::string> described;
    for (const auto& f : findings)
        described.push_back(Describe(f));
    if (warnings != nullptr) *warnings = check.WarningCount();
    return described;
}

std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out.append(text);
    return out;
}

std::string W(int i) {
    return std::string("w").append(std::to_string(i));
}

// Entry `at` loses its definition line.
std::string LostDefinition(int count, int at) {
    return test::NumberedEntries(1, at - 1) + W(at) + "\n-\n" +
           test::NumberedEntries(at + 1, count);
}

TEST(SourceCheck, FindsEachMistakeAtItsLine) {
    struct Case {
        const char* name;
        std::string bytes;
        SourceEncoding encoding;
        std::vector<std::string> findings;
    };
    const std::string cp1251Cat = "\xEA\xEE\xF2";  // "кот"
    const std::string cat = "\\xEA\\xEE\\xF2";     // as a quote shows its bytes
    std::string twelveBadLines;
    for (int i = 1; i <= 12; ++i)
        twelveBadLines += W(i) + "\n" + cp1251Cat + "\n\n";
    const std::vector<Case> cases = {
        {"a lost definition line",
         LostDefinition(10, 3),
         SourceEncoding::Utf8,
         {"shift@7 'w4' expected '-' x8"}},
        {"a lost line in the second entry",
         LostDefinition(10, 2),
         SourceEncoding::Utf8,
         {"shift@4 'w3' expected '-' x9"}},
        {"a shift near the start of a long source",
         LostDefinition(1000, 10),
         SourceEncoding::Utf8,
         {"shift@28 'w11' expected '-' x991"}},
        {"a doubled separator",
         test::NumberedEntries(1, 4) + "-\n" + test::NumberedEntries(5, 10),
         SourceEncoding::Utf8,
         {"shift@13 'd5' expected '-' x7"}},
        {"a missing separator",
         test::NumberedEntries(1, 4) + "w5\nd5\n" + test::NumberedEntries(6, 10),
         SourceEncoding::Utf8,
         {"shift@13 'w6' expected '-' x6"}},
        {"a lost line with empty separators",
         test::NumberedEntries(1, 5, "") + "w6\n\n" + test::NumberedEntries(7, 12, ""),
         SourceEncoding::Utf8,
         {"shift@16 'w7' expected '' x7"}},
        {"a lost line, then an extra one: only the entries between",
         LostDefinition(6, 3) + "extra\n" + test::NumberedEntries(7, 12),
         SourceEncoding::Utf8,
         {"shift@7 'w4' expected '-' x4"}},
        {"windows-1251 read as UTF-8",
         "w\n" + cp1251Cat + " \xE8 \xEF\xE5\xF1\n-\n",
         SourceEncoding::Utf8,
         {"not-utf8@2 b1 '\\xEA\\xEE\\xF2 \\xE8 \\xEF\\xE5\\xF1' cp1251 as 'кот и пес'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1251"}},
        {"windows-1252 read as UTF-8",
         "caf\xE9\nd\n-\n",
         SourceEncoding::Utf8,
         {"not-utf8@1 b4 'caf\\xE9' cp1252 as 'café'",
          "not-utf8-lines@1 note x1 of 1 mostly cp1252"}},
        {"more lines that are not UTF-8 than are shown",
         twelveBadLines,
         SourceEncoding::Utf8,
         {"not-utf8@2 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@5 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@8 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@11 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@14 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@17 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@20 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@23 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@26 b1 '" + cat + "' cp1251 as 'кот'",
          "not-utf8@29 b1 '" + cat + "' cp1251 as 'кот'", "more@32 x2 of 1",
          "not-utf8-lines@2 note x12 of 12 mostly cp1251"}},
        {"a few stray bytes in a UTF-8 file",
         test::NumberedEntries(1, 3, "кот") + "w4\nкот \xE9 и пёс\n-\n" +
             test::NumberedEntries(5, 9, "кот"),
         SourceEncoding::Utf8,
         {"not-utf8@11 b8 'кот \\xE9 и пёс'", "not-utf8-lines@11 note x1 of 9"}},
        {"a long line, its first bad byte far inside, across the reader's parts",
         "w\n" + std::string(5000, 'a') + "\xE9" + std::string(100, 'b') + "\n-\n",
         SourceEncoding::Utf8,
         {"not-utf8@2 b5001 '…" + std::string(16, 'a') + "\\xE9" + std::string(23, 'b') +
              "…' cp1252 as '…" + std::string(16, 'a') + "é" + std::string(23, 'b') + "…'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1252"}},
        {"a sequence cut by the line end",
         "w\nab\xD0\n-\n",
         SourceEncoding::Utf8,
         {"not-utf8@2 b3 'ab\\xD0' cp1252 as 'abÐ'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1252"}},
        {"a NUL byte",
         std::string("w1\nd1\n-\nw\0rd\n\xFF\n-\n", 17) + test::NumberedEntries(3, 12),
         SourceEncoding::Utf8,
         {"nul@1 at 4 b2"}},
        {"an executable: one finding, whatever its lines look like",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3E\0\x01\0\0\0",
                     24) +
             "\xC0\x10\xFF\n\n\n\xE9\n-\n-\n",
         SourceEncoding::Utf8,
         {"nul@1 at 1 b8"}},
        {"UTF-16 LE without a byte-order mark",
         std::string("w\0o\0r\0d\0\n\0d\0\n\0-\0\n\0", 16),
         SourceEncoding::Utf8,
         {"utf16-no-bom@1"}},
        {"Cyrillic UTF-16 LE without a byte-order mark",
         std::string("\x3A\x04\x3E\x04\x42\x04\n\0\x3F\x04\x51\x04\x41\x04\n\0-\0\n\0", 20),
         SourceEncoding::Ansi,
         {"utf16-no-bom@1"}},
        {"UTF-16 BE without a byte-order mark",
         std::string("\0w\0o\0r\0d\0\n\0d\0\n\0-\0\n", 18),
         SourceEncoding::Utf8,
         {"utf16-no-bom@1 BE"}},
        {"UTF-8 read as ANSI",
         "cat\nкот\n-\ndog\nпёс\n-\n",
         SourceEncoding::Ansi,
         {"looks-utf8@2 'кот' x2 cp1252"}},
        {"windows-1251 read as windows-1252",
         "w\n\xEA\xEE\xF2\n-\nw\ncaf\xE9 \xEF\xE5\xF1\n-\n",
         SourceEncoding::Ansi,
         {"looks-1251@2 'кот' x2 cp1252"}},
        {"CR-only line ends", "w1\rd1\r-\rw2\rd2\r-\r", SourceEncoding::Utf8, {"cr-only@1"}},
        // The CR of a CR LF line end is no part of the line a quote shows.
        {"CR LF lines: a line that is not UTF-8",
         "w\r\ncaf\xE9\r\n-\r\n",
         SourceEncoding::Utf8,
         {"not-utf8@2 b4 'caf\\xE9' cp1252 as 'café'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1252"}},
        {"CR LF lines: UTF-8 read as ANSI",
         "cat\r\nкот\r\n-\r\n",
         SourceEncoding::Ansi,
         {"looks-utf8@2 'кот' x1 cp1252"}},
        {"CR LF lines: windows-1251 read as windows-1252",
         "w\r\n\xEA\xEE\xF2\r\n-\r\n",
         SourceEncoding::Ansi,
         {"looks-1251@2 'кот' x1 cp1252"}},
        // A line that is not UTF-8 makes the source no UTF-8 file, however many lines are.
        {"UTF-8 and windows-1252 lines read as ANSI",
         "cat\nкот\n-\ndog\nпёс\n-\nw\ncaf\xE9\n-\n",
         SourceEncoding::Ansi,
         {}},
        {"a UTF-8 byte-order mark in a UTF-8 source",
         "\xEF\xBB\xBFw\nd\n-\n",
         SourceEncoding::Utf8,
         {"utf8-bom@1 note"}},
        {"a UTF-8 byte-order mark in a source read as ANSI",
         "\xEF\xBB\xBFw\nкот\n-\n",
         SourceEncoding::Ansi,
         {"utf8-bom@1"}},
        {"UTF-16 LE",
         std::string("\xFF\xFEw\0\n\0\x3A\x04\n\0", 10),
         SourceEncoding::Utf8,
         {"utf16-bom@1"}},
        {"a quote is cut short",
         "w\n" + std::string(300, '\xE9') + "\n-\n",
         SourceEncoding::Utf8,
         {"not-utf8@2 b1 '" + Repeat("\\xE9", 24) + "…' cp1251 as '" + Repeat("й", 24) + "…'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1251"}},
        {"control characters in a quote are shown by their codes",
         "w\n\x07\x08\t\x1B[31m\xC2\x85\xE9\n-\n",
         SourceEncoding::Utf8,
         {"not-utf8@2 b11 '\\x07\\x08\\x09\\x1B[31m\\u0085\\xE9'",
          "not-utf8-lines@2 note x1 of 1 mostly"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.bytes, c.encoding), c.findings) << c.name;
}

// A code page is named for bytes that are not UTF-8 only when it reads them as letters that
// join the letters around them, in words of one script; whichever the system's ANSI code page.
TEST(SourceCheck, NamesTheCodePageThatReadsTheBytesAsLetters) {
    struct Case {
        const char* name;
        std::string bytes;
        int ansiCodePage;
        std::vector<std::string> findings;
    };
    const std::string facade =
        "fa\xE7"
        "ade\nd\n-\n";  // a stray windows-1252 byte
    const std::vector<Case> cases = {
        {"windows-1252 under a windows-1251 system, not its 'faзade'",
         facade,
         1251,
         {"not-utf8@1 b3 'fa\\xE7ade' cp1252 as 'façade'",
          "not-utf8-lines@1 note x1 of 1 mostly cp1252"}},
        {"windows-1252 under a windows-1252 system",
         facade,
         1252,
         {"not-utf8@1 b3 'fa\\xE7ade' cp1252 as 'façade'",
          "not-utf8-lines@1 note x1 of 1 mostly cp1252"}},
        {"windows-1251 under a windows-1252 system",
         "w\n\xEA\xEE\xF2 \xE8 \xEF\xE5\xF1\n-\n",
         1252,
         {"not-utf8@2 b1 '\\xEA\\xEE\\xF2 \\xE8 \\xEF\\xE5\\xF1' cp1251 as 'кот и пес'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1251"}},
        {"stray windows-1251 bytes that end a UTF-8 word",
         "w\nсоба\xEA\xE0\n-\n",
         1252,
         {"not-utf8@2 b9 'соба\\xEA\\xE0' cp1251 as 'собака'",
          "not-utf8-lines@2 note x1 of 1 mostly cp1251"}},
        {"bytes that no code page reads as letters",
         "w\nprice 5\x80\n-\n",
         1251,
         {"not-utf8@2 b8 'price 5\\x80'", "not-utf8-lines@2 note x1 of 1 mostly"}},
        {"a byte alone between words is no letter of theirs",
         "w\nкот \xE9 и пёс\n-\nv\nпёс\n-\n",
         1251,
         {"not-utf8@2 b8 'кот \\xE9 и пёс'", "not-utf8-lines@2 note x1 of 2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.bytes, SourceEncoding::Utf8, nullptr, c.ansiCodePage), c.findings)
            << c.name;
}

TEST(SourceCheck, CorrectAndFreeFormSourcesStaySilent) {
    std::mt19937 rng(7);
    std::string freeText, homographs, emptyDefinitions;
    for (int i = 0; i < 300; ++i) {
        freeText += W(i) + "\nd\n[" + std::to_string(rng() % 1000) + "]\n";
        homographs += (i % 50 < 5 ? std::string("bank") : W(i)) + "\n-\n-\n";
        emptyDefinitions += W(i) + "\n" + (i % 10 < 4 ? "" : "d") + "\n\n";
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"one entry", "w\nd\n-\n"},
        {"separators '-'", test::NumberedEntries(1, 50)},
        {"empty separators, CR LF", "w\r\nd\r\n\r\nv\r\ne\r\n\r\nx\r\ny\r\n\r\nz\r\nq\r\n\r\n"},
        {"free text in the third lines", freeText},
        {"no separator after the last entry", test::NumberedEntries(1, 20) + "w21\nd21"},
        {"one line end too many at the end", test::NumberedEntries(1, 20) + "\n"},
        {"definitions '-' and homographs", homographs},
        {"runs of empty definitions with empty separators", emptyDefinitions},
        {"a word line of CR-ended bytes inside LF lines",
         "a\rb\nd\n-\n" + test::NumberedEntries(1, 5)},
        // Two entries in a row out of step by chance ("-" standing for a missing definition,
        // an empty separator line) are no shift: it takes three.
        {"two entries out of step by chance",
         test::NumberedEntries(1, 10) + "w11\n-\n\nw12\n-\n\n" + test::NumberedEntries(13, 20)},
        // One line with a CR LF end is no CR-only source, whether the reader's buffer holds
        // it whole or in parts.
        {"one line with CR LF", "word\r\n"},
        {"one line with CR LF, longer than the buffer", "a word line\r\n"},
        {"ANSI with windows-1251 text", "\xEA\xEE\xF2\nd\n-\n"},
    };
    for (const auto& [name, bytes] : cases) {
        long long warnings = -1;
        const auto encoding =
            std::string(name).starts_with("ANSI") ? SourceEncoding::Ansi : SourceEncoding::Utf8;
        EXPECT_EQ(Check(bytes, encoding, &warnings, 1251), std::vector<std::string>{}) << name;
        EXPECT_EQ(warnings, 0) << name;
    }
}

TEST(SourceCheck, LearnsTheSeparatorAndCountsWarnings) {
    test::TempDir dir;
    test::WriteFile(dir / "s.txt", LostDefinition(30, 20));
    TSourceReader reader;
    ASSERT_TRUE(reader.Open((dir / "s.txt").string(), SourceEncoding::Utf8));
    SourceCheck check(SourceEncoding::Utf8, reader.Bom(), 1251);
    reader.SetLineObserver(&check);
    while (!reader.AtEnd())
        reader.SkipLine();
    check.Finish();
    EXPECT_TRUE(check.HasSeparator());
    EXPECT_EQ(check.Separator(), "-");
    EXPECT_EQ(check.Lines(), 89);
    EXPECT_EQ(check.WarningCount(), 1);
}

// The note after the lines that are not UTF-8 advises ANSI only when the ANSI code page is the
// one that reads them; another one it names; with none, or a few stray bytes, it says to fix
// them.
TEST(LogTexts, NotUtf8SummaryAdvisesOnlyTheCodePageThatReadsTheLines) {
    struct Case {
        bool mostly;
        int codePage;
        int ansiCodePage;
        const char* advice;
    };
    const std::vector<Case> cases = {
        {true, 1251, 1251, "Файл, скорее всего, в кодировке ANSI: выберите её вместо UTF-8."},
        {true, 1252, 1251,
         "Файл, скорее всего, в кодировке windows-1252, а не в ANSI этой системы "
         "(windows-1251): сохраните его в UTF-8 (или укажите tolvekc -e windows-1252)."},
        {true, 0, 1251,
         "Ни ANSI (windows-1251), ни другая кодировка не читает эти байты как буквы: исправьте "
         "их или сохраните файл в UTF-8."},
        {false, 1252, 1251,
         "Файл в UTF-8, а в этих строках — несколько случайных байтов: исправьте их, кодировку "
         "менять не нужно."},
    };
    for (const Case& c : cases) {
        auto f = SourceFinding::At(K::NotUtf8Summary, 3,
                                   SourceFinding::LinesNotUtf8{.lines = 9,
                                                               .nonAsciiLines = 10,
                                                               .mostly = c.mostly,
                                                               .advisedCodePage = c.codePage,
                                                               .ansiCodePage = c.ansiCodePage});
        f.note = true;
        EXPECT_EQ(logtext::FindingText(f),
                  std::string("строк не в кодировке UTF-8: 9 из 10 строк с не-ASCII символами, "
                              "первая в линии 3. ") +
                      c.advice)
            << c.codePage;
    }
}

TEST(LogTexts, CutKeepsWholeCharacters) {
    EXPECT_EQ(logtext::Cut("кошка", 5), "кошка");
    EXPECT_EQ(logtext::Cut("кошка", 4), "кошк…");
    EXPECT_EQ(logtext::Cut("a😀b", 2), "a😀…");
    EXPECT_EQ(logtext::Cut("", 0), "");
}

// Source text, a file name or SQLite's message never reaches a log or a terminal with a control
// character in it: each is shown by its code. Everything else passes unchanged.
TEST(LogTexts, ControlCharactersAreShownByTheirCodes) {
    const std::string raw(
        "a\0b\x07\x08\x1B[2J\x7F\xC2\x9B"
        "end",
        15);
    const std::string shown = "a\\x00b\\x07\\x08\\x1B[2J\\x7F\\u009Bend";
    EXPECT_EQ(VisibleControls(raw), shown);
    EXPECT_EQ(logtext::Quote(raw), shown);
    EXPECT_EQ(VisibleControls("кот \"<5>\" ёж\xC2\xA0"), "кот \"<5>\" ёж\xC2\xA0");
    const std::string inQuotes = "\"" + shown + "\" в линии ";
    EXPECT_NE(logtext::EmptyWordWarning(raw, 4).find(inQuotes + "4."), std::string::npos);
    EXPECT_NE(logtext::EmptyDefinitionWarning(raw, 2).find(inQuotes + "2."), std::string::npos);
    EXPECT_EQ(logtext::MediaMissing(raw), "файл не существует: " + shown);
    EXPECT_EQ(logtext::MediaStored(raw), "Файл " + shown + " добавлен успешно.");
    EXPECT_NE(logtext::FileFailure("x", raw, "y").find("\"" + shown + "\": y"), std::string::npos);
    EXPECT_NE(logtext::SqliteError(1, raw).find("Ошибка 1: " + shown), std::string::npos);
}

}  // namespace
}  // namespace tolvek
