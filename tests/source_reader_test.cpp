#include "compile/source_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "compile/log_texts.h"
#include "platform/ansi_code_page.h"
#include "platform/path_text.h"
#include "platform/system_error_text.h"
#include "test_support.h"

namespace tolvek {
namespace {

struct Entry {
    std::string word;
    std::string definition;
    bool operator==(const Entry&) const = default;
    friend void PrintTo(const Entry& e, std::ostream* os) {
        *os << "{" << testing::PrintToString(e.word) << ", " << testing::PrintToString(e.definition)
            << "}";
    }
};

// Reads the file as the definitions pass does: AtEnd before each entry, then word,
// definition and a skipped separator.
std::vector<Entry> ReadEntries(const std::filesystem::path& path, SourceEncoding encoding,
                               std::size_t bufferSize = 1 << 20) {
    TSourceReader reader(bufferSize);
    EXPECT_TRUE(reader.Open(path.string(), encoding));
    std::vector<Entry> entries;
    while (!reader.AtEnd()) {
        Entry e;
        reader.ReadLine(e.word);
        reader.ReadLine(e.definition);
        reader.SkipLine();
        entries.push_back(std::move(e));
    }
    EXPECT_FALSE(reader.Failed()) << reader.ErrorReason();
    EXPECT_TRUE(reader.Close());
    return entries;
}

TEST(SourceReader, LineAndEntryRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"LF", "w\nd\nx\n", {{"w", "d"}}},
        {"CR LF", "w\r\nd\r\nx\r\n", {{"w", "d"}}},
        {"no final line end", "w\nd\nx", {{"w", "d"}}},
        {"one more line end begins an entry", "w\nd\nx\n\n", {{"w", "d"}, {"", ""}}},
        {"two lines", "w\nd", {{"w", "d"}}},
        {"one line", "w", {{"w", ""}}},
        {"one line end only", "\n", {{"", ""}}},
        {"lone CRs make one line", "w\rd\rx\r", {{"wdx", ""}}},
        {"CR inside a line is dropped", "a\rb\nd\n", {{"ab", "d"}}},
        {"CR before CR LF", "w\r\r\nd\n", {{"w", "d"}}},
        {"Ctrl-Z inside the definition",
         "w\nde\x1A"
         "fine\nx\nw2\nd2\n",
         {{"w", "de"}}},
        {"Ctrl-Z at the start",
         "\x1A"
         "w\nd\n",
         {}},
        {"Ctrl-Z after a complete entry", "w\nd\nx\n\x1A", {{"w", "d"}}},
        {"separator content ignored", "w\nd\nanything at all\nv\ne\n", {{"w", "d"}, {"v", "e"}}},
        {"NUL kept", std::string("w\0x\nd\n", 6), {{std::string("w\0x", 3), "d"}}},
        {"blank definition is not empty", "w\n  \n", {{"w", "  "}}},
        {"a UTF-8 byte-order mark is not part of the first word",
         "\xEF\xBB\xBFw\nd\n",
         {{"w", "d"}}},
        {"a byte-order mark only", "\xEF\xBB\xBF", {}},
        {"UTF-16 LE, with a pair of surrogates",
         std::string("\xFF\xFEw\0\n\0\x3D\xD8\x00\xDE\r\0\n\0x\0", 16),
         {{"w", "\xF0\x9F\x98\x80"}}},
        {"UTF-16 BE with Cyrillic and a Ctrl-Z",
         std::string("\xFE\xFF\x04\x3A\0\n\0d\0\x1A\0e", 12),
         {{"к", "d"}}},
        {"UTF-16: lone surrogates and an odd last byte",
         std::string("\xFF\xFE\x00\xDCw\0\x00\xD8\n\0z", 11),
         {{"\xEF\xBF\xBDw\xEF\xBF\xBD", "\xEF\xBF\xBD"}}},
        {"invalid UTF-8", "\xC0w\n\xFF\n", {{"\xEF\xBF\xBDw", "\xEF\xBF\xBD"}}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        test::WriteFile(dir / "s.txt", c.bytes);
        EXPECT_EQ(ReadEntries(dir / "s.txt", SourceEncoding::Utf8), c.entries) << c.name;
        // A tiny buffer makes every line cross buffer boundaries.
        EXPECT_EQ(ReadEntries(dir / "s.txt", SourceEncoding::Utf8, 1), c.entries) << c.name;
    }
}

TEST(SourceReader, AnsiUsesTheSystemsCodePage) {
    test::ScopedEnvironment env({{"LC_ALL", "ru_RU.UTF-8"}});
    if (SystemAnsiCodePage() != 1251) GTEST_SKIP() << "the system's ANSI code page is not 1251";
    test::TempDir dir;
    test::WriteFile(dir / "cp1251.txt",
                    "\xEA\xEE\xF8\xEA\xE0\n\xE6\xE8\xE2\xEE\xF2\xED\xEE\xE5\n-\n");
    EXPECT_EQ(ReadEntries(dir / "cp1251.txt", SourceEncoding::Ansi),
              (std::vector<Entry>{{"кошка", "животное"}}));
    // A UTF-8 byte-order mark says the file is UTF-8, whatever was chosen.
    test::WriteFile(dir / "bom.txt", "\xEF\xBB\xBF\xD0\xBA\n");
    EXPECT_EQ(ReadEntries(dir / "bom.txt", SourceEncoding::Ansi), (std::vector<Entry>{{"к", ""}}));
}

TEST(SourceReader, LongLineIsReadWhole) {
    test::TempDir dir;
    std::string word;
    for (int i = 0; i < 100000; ++i)
        word += (i % 2 ? "ж" : "a");
    test::WriteFile(dir / "long.txt", word + "\nd\n");
    const auto entries = ReadEntries(dir / "long.txt", SourceEncoding::Utf8, 4096);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].word, word);
}

TEST(SourceReader, RewindSeesTheFileAsItIsNow) {
    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    test::TempDir dir;
    test::WriteFile(dir / "s.txt", "a\nb\n");
    TSourceReader reader;
    ASSERT_TRUE(reader.Open((dir / "s.txt").string(), SourceEncoding::Utf8));
    std::string line;
    reader.ReadLine(line);
    EXPECT_EQ(line, "a");
    test::WriteFile(dir / "s.txt", "c\n");
    ASSERT_TRUE(reader.Rewind());
    reader.ReadLine(line);
    EXPECT_EQ(line, "c");
    EXPECT_TRUE(reader.AtEnd());
    reader.ReadLine(line);
    EXPECT_EQ(line, "");
}

TEST(SourceReader, KnowsWhetherItStillReadsTheFileFirstOpened) {
    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    test::TempDir dir;
    const auto path = dir / "s.txt";
    const auto moveTime = [&](int seconds) {
        const auto t = std::filesystem::last_write_time(path);
        std::filesystem::last_write_time(path, t + std::chrono::seconds(seconds));
    };
    const auto rewrite = [&](const std::string& bytes) {
        const auto t = std::filesystem::last_write_time(path);
        test::WriteFile(path, bytes);
        std::filesystem::last_write_time(path, t);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"untouched", [] {}, true},
        {"same size, other time", [&] { moveTime(1); }, false},
        {"same bytes written again, time put back", [&] { rewrite("a\nb\n-\n"); }, true},
        {"other size, time put back", [&] { rewrite("a\nbb\n-\n"); }, false},
        {"replaced by another file",
         [&] {
             const auto t = std::filesystem::last_write_time(path);
             test::WriteFile(dir / "other.txt", "a\nb\n-\n");
             std::filesystem::last_write_time(dir / "other.txt", t);
             std::filesystem::rename(dir / "other.txt", path);
         },
         false},
    };
    for (const auto& c : cases) {
        test::WriteFile(path, "a\nb\n-\n");
        TSourceReader reader;
        ASSERT_TRUE(reader.Open(path.string(), SourceEncoding::Utf8));
        c.change();
        EXPECT_EQ(reader.SameFileAsOpened(), c.same) << c.name;
        // A reopening that meets another file remembers it, even if the path changes back.
        ASSERT_TRUE(reader.Rewind()) << c.name;
        EXPECT_EQ(reader.SameFileAsOpened(), c.same) << c.name << ", after the rewind";
    }
}

TEST(SourceReader, TrustedLinesSkipValidationOnlyForTheFileChecked) {
    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    test::TempDir dir;
    const auto path = dir / "s.txt";
    test::WriteFile(path,
                    "\xFF"
                    "a\nb\xFE\n");
    const auto read = [&](std::vector<long long> untrusted, bool replace) {
        TSourceReader reader;
        EXPECT_TRUE(reader.Open(path.string(), SourceEncoding::Utf8));
        reader.TrustUtf8Except(std::move(untrusted));
        if (replace) {
            const auto t = std::filesystem::last_write_time(path);
            test::WriteFile(dir / "new.txt",
                            "\xFF"
                            "a\nb\xFE\n");
            std::filesystem::last_write_time(dir / "new.txt", t);
            std::filesystem::rename(dir / "new.txt", path);
        }
        EXPECT_TRUE(reader.Rewind());
        std::string first, second;
        reader.ReadLine(first);
        reader.ReadLine(second);
        return first + "|" + second;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(read({1, 2}, false), fffd + "a|b" + fffd);
    // A line wrongly trusted shows that validation was skipped for it, and only for it.
    EXPECT_EQ(read({2}, false),
              "\xFF"
              "a|b" +
                  fffd);
    EXPECT_EQ(read({}, true), fffd + "a|b" + fffd) << "another file is validated again";
}

TEST(SourceReader, FailuresAreReportedWithTheSystemsReason) {
    test::TempDir dir;
    TSourceReader missing;
    EXPECT_FALSE(missing.Open((dir / "none.txt").string(), SourceEncoding::Utf8));
    EXPECT_TRUE(missing.Failed());
    EXPECT_EQ(missing.FailedStep(), SourceFailure::Step::Open);
    EXPECT_EQ(logtext::FailedStepText(missing.FailedStep()), "Не удалось открыть исходный файл");
    EXPECT_EQ(missing.ErrorReason(), test::NoSuchFileText());

    TSourceReader folder;
    EXPECT_FALSE(folder.Open(dir.path().string(), SourceEncoding::Utf8));
#ifdef _WIN32
    // The runtime's EISDIR read as the system's text for a folder where it has one (Windows 8
    // and later), the program's own words elsewhere: never msvcrt.dll's English.
    EXPECT_EQ(folder.ErrorReason(), SystemErrorText(EISDIR));
    EXPECT_NE(folder.ErrorReason(), "Is a directory");
#else
    EXPECT_EQ(folder.ErrorReason(), "Is a directory");
#endif

    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    test::WriteFile(dir / "s.txt", "a\n");
    TSourceReader vanished;
    ASSERT_TRUE(vanished.Open((dir / "s.txt").string(), SourceEncoding::Utf8));
    std::filesystem::remove(dir / "s.txt");
    EXPECT_FALSE(vanished.Rewind());
    EXPECT_EQ(vanished.FailedStep(), SourceFailure::Step::Reopen);
    EXPECT_TRUE(vanished.AtEnd());
}

// A name outside the system's narrow code page reaches the system whole; and while a source is
// read, Windows lets other programs read it but not write, rename or remove it.
TEST(SourceReader, CyrillicNameAndOtherWritersWhileASourceIsRead) {
    test::TempDir dir;
    const std::filesystem::path source = dir.path() / PathFromUtf8("словарь ё.txt");
    test::WriteFile(source, "a\n1\n-\n");
    TSourceReader reader;
    ASSERT_TRUE(reader.Open(PathToUtf8(source), SourceEncoding::Utf8)) << reader.ErrorReason();
    EXPECT_EQ(test::ReadFile(source), "a\n1\n-\n");
#ifdef _WIN32
    EXPECT_THROW(test::WriteFile(source, "b\n"), std::runtime_error);
    std::error_code ec;
    std::filesystem::remove(source, ec);
    EXPECT_TRUE(ec);
    std::filesystem::rename(source, dir / "other.txt", ec);
    EXPECT_TRUE(ec);
#endif
    EXPECT_TRUE(reader.Close());
    test::WriteFile(source, "b\n");
}

}  // namespace
}  // namespace tolvek
