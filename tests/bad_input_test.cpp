// Sources that no author means to write: binaries, broken UTF-8, giant lines, millions of empty
// lines, stray CRs and Ctrl-Zs, NULs, and property texts that look like SQL. None may crash or
// hang the run, and every value must be stored as the line rules say, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_process.h"
#include "compile/compilation_run.h"
#include "file_checks.h"
#include "platform/utf8.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string kFffd = "\xEF\xBF\xBD";

// The number of entries by the line rules, counted without the reader: the source ends at the
// first Ctrl-Z, a line at each LF, a last line needs no LF, and three lines make an entry.
long long ModelEntryCount(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    if (bytes.empty()) return 0;
    const auto lines = std::count(bytes.begin(), bytes.end(), '\n') + (bytes.back() != '\n');
    return (lines + 2) / 3;
}

struct Compiled {
    RunOutcome outcome;
    RecordingSink sink;
    Rows words;
    Rows descriptions;
};

// Compiles `bytes` in-process into a fresh file of `tmp`.
Compiled CompileBytes(const TempDir& tmp, std::string_view bytes,
                      SourceEncoding encoding = SourceEncoding::Utf8) {
    static int serial = 0;
    const std::string name = "source" + std::to_string(++serial);
    WriteFile(tmp / (name + ".txt"), bytes);
    CompileRequest request;
    request.sourcePath = (tmp / (name + ".txt")).string();
    request.encoding = encoding;
    Compiled c;
    const fs::path file = tmp / (name + ".tolvek");
    c.outcome = CompilationRun(c.sink).Run(request, {{}, file});
    c.words = Query(file, "SELECT word FROM words ORDER BY rowid;");
    c.descriptions = Query(file, "SELECT description FROM descriptions ORDER BY rowid;");
    return c;
}

Rows Column(std::initializer_list<std::string> values) {
    Rows rows;
    for (const auto& v : values)
        rows.push_back({v});
    return rows;
}

// Keeps counts, not the updates themselves: millions of warnings would fill the memory.
class CountingSink : public UiUpdateSink {
  public:
    void Send(UiUpdate&& update) override {
        if (update.kind == UiUpdate::Kind::Log) ++logs;
        last = std::move(update);
    }
    long long logs = 0;
    UiUpdate last;
};

TEST(BadInput, AnExecutableAsTheSource) {
    TempDir tmp;
    const std::string bytes = ReadFile(TolvekcPath());
    ASSERT_GT(bytes.size(), 10000u);
    for (const auto encoding : {SourceEncoding::Utf8, SourceEncoding::Ansi}) {
        SCOPED_TRACE(encoding == SourceEncoding::Utf8 ? "UTF-8" : "ANSI");
        const Compiled c = CompileBytes(tmp, bytes, encoding);
        EXPECT_TRUE(c.outcome.completed);
        EXPECT_EQ(RecoverAndCheckIntegrity(c.outcome.file), "ok");
        const auto entries = static_cast<std::size_t>(ModelEntryCount(bytes));
        EXPECT_EQ(c.words.size(), entries);
        EXPECT_EQ(c.descriptions.size(), entries);
        for (const Rows* rows : {&c.words, &c.descriptions})
            for (const auto& row : *rows)
                EXPECT_TRUE(IsValidUtf8(row[0]));
        EXPECT_EQ(Query(c.outcome.file, "SELECT DISTINCT typeof(word) FROM words;"),
                  Column({"text"}));
    }
}

// Each ill-formed sequence in the middle of a line, before LF, before CR LF, twice in a row,
// as a whole word line and right before a Ctrl-Z. A CR is dropped before decoding, so one
// inside a sequence leaves the sequence whole.
TEST(BadInput, InvalidUtf8OfEveryKindInEveryPlace) {
    struct Kind {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::vector<Kind> kinds = {
        {"stray continuation", "\x80", kFffd},
        {"overlong", "\xC0\xAF", kFffd + kFffd},
        {"overlong NUL", "\xC0\x80", kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"truncated three-byte", "\xE2\x82", kFffd},
        {"truncated four-byte", "\xF0\x9F\x98", kFffd},
        {"lead byte FF", "\xFF", kFffd},
        {"lead byte FE", "\xFE", kFffd},
        {"windows-1251 text", "\xEA\xEE\xF2", kFffd + kFffd + kFffd},
    };
    TempDir tmp;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string& b = k.bytes;
        const std::string source = "w1\na" + b + "b\n\n" + "w2\na" + b + "\r\n\r\n" + "w3\n" + b +
                                   b + "\n\n" + b + "\nd\n\n" + "w5\na" + b + "\x1A" + "rest";
        const Compiled c = CompileBytes(tmp, source);
        EXPECT_TRUE(c.outcome.completed);
        EXPECT_EQ(c.words, Column({"W1", "W2", "W3", k.text, "W5"}));
        EXPECT_EQ(c.descriptions,
                  Column({"a" + k.text + "b", "a" + k.text, k.text + k.text, "d", "a" + k.text}));
    }
    const Compiled c = CompileBytes(tmp, "w\n\xE2\x82\r\xAC\n");
    EXPECT_EQ(c.descriptions, Column({"\xE2\x82\xAC"}));
}

TEST(BadInput, OddLineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows words;
        Rows descriptions;
    };
    const std::vector<Case> cases = {
        {"lone CRs make one line", "w\rd\rx\r", Column({"WDX"}), Column({""})},
        {"a megabyte of CRs is one empty line", std::string(1 << 20, '\r'), Column({""}),
         Column({""})},
        {"LF CR", "w\n\rd\n\r\n", Column({"W"}), Column({"d"})},
        {"CR before a Ctrl-Z", "w\r\x1A\nd\n", Column({"W"}), Column({""})},
        {"Ctrl-Z first", "\x1Aw\nd\n", {}, {}},
    };
    TempDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Compiled r = CompileBytes(tmp, c.bytes);
        EXPECT_TRUE(r.outcome.completed);
        EXPECT_EQ(r.words, c.words);
        EXPECT_EQ(r.descriptions, c.descriptions);
    }
}

// A Ctrl-Z ends the source where it stands: whatever follows it, the run gives exactly what the
// bytes before it give alone, down to the warnings.
TEST(BadInput, CtrlZAtEveryPosition) {
    const std::string file = "кот\r\nк \"м\"\r\n-\n\n\n\nпёс\nd\xE2\x82\n-";
    TempDir tmp;
    for (std::size_t at = 0; at <= file.size(); ++at) {
        SCOPED_TRACE(at);
        const std::string prefix = file.substr(0, at);
        const Compiled cut = CompileBytes(tmp, prefix + "\x1A" + file.substr(at));
        const Compiled alone = CompileBytes(tmp, prefix);
        EXPECT_TRUE(cut.outcome.completed);
        EXPECT_EQ(cut.words, alone.words);
        EXPECT_EQ(cut.descriptions, alone.descriptions);
        EXPECT_EQ(cut.sink.Logs(), alone.sink.Logs());
        EXPECT_EQ(static_cast<long long>(cut.words.size()), ModelEntryCount(prefix));
    }
}

// Through tolvekc, read back from the file: a NUL does not cut a line, and every other control
// character is kept in words, definitions and properties.
TEST(BadInput, NulsControlCharactersAndSqlLookingTextsStoredWhole) {
    const std::vector<std::string> texts = {
        "'; DROP TABLE words; --",
        "\"quoted\" and 'single' and `back`",
        "Robert'); DELETE FROM properties; SELECT ('",
        "SELECT * FROM sqlite_master WHERE 1=1 OR ''=''",
        "semi;colons;;; ?1 ?2 :name @p $x",
        "\x01\x02\t\x0B\x0C\x1B[31mred\x7F\x1A\r\n end",
    };
    TempDir tmp;
    const std::string word("w\0rd \x01\x1F\x7F", 8);
    const std::string definition("de\0f \x02\t\x1B[0m\x7F \"q\"", 17);
    WriteFile(tmp / "source.txt", word + "\n" + definition + "\n" + std::string("\0\0", 2));
    const fs::path file = tmp / "out.tolvek";
    const ChildResult r =
        RunTolvekc({(tmp / "source.txt").string(), "-o", file.string(), "--author", texts[0],
                    "--full-name", texts[1], "--short-name", texts[2], "--input-symbols", texts[3],
                    "--output-symbols", texts[4], "--compiled-by", texts[5]},
                   tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Query(file, "SELECT word, typeof(word) FROM words;"),
              (Rows{{std::string("W\0RD \x01\x1F\x7F", 8), "text"}}));
    EXPECT_EQ(Query(file, "SELECT description FROM descriptions;"),
              Column({std::string("de\0f \x02\t\x1B[0m\x7F &quot;q&quot;", 27)}));
    EXPECT_EQ(Query(file,
                    "SELECT author_name, full_caption, short_caption, symbols_input, "
                    "symbols_output, who_made_it FROM properties;"),
              Rows{texts});

    // In-process, the about text too, exactly as handed over.
    for (std::size_t shift = 0; shift < texts.size(); ++shift) {
        SCOPED_TRACE(shift);
        std::vector<std::string> t(texts.size() + 1);
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = texts[(i + shift) % texts.size()];
        CompileRequest request;
        request.sourcePath = (tmp / "source.txt").string();
        request.author = t[0];
        request.fullName = t[1];
        request.shortName = t[2];
        request.inputSymbols = t[3];
        request.outputSymbols = t[4];
        request.compiledBy = t[5];
        request.about = t[6];
        RecordingSink sink;
        const fs::path out = tmp / ("shift" + std::to_string(shift) + ".tolvek");
        ASSERT_TRUE(CompilationRun(sink).Run(request, {{}, out}).completed);
        EXPECT_EQ(Query(out,
                        "SELECT author_name, full_caption, short_caption, symbols_input, "
                        "symbols_output, who_made_it, dictionary_about FROM properties;"),
                  Rows{t});
        EXPECT_EQ(SchemaObjects(out), kObjectsAfterWords + " properties");
    }
}

// One definition line of 100 MB: stored whole, in memory a small multiple of the line. A long
// source of short lines needs no more than a short one.
TEST(BadInput, HundredMegabyteLineAndMemoryBoundedByTheLongestLine) {
    constexpr std::size_t kLine = 100'000'000;
    TempDir tmp;
    {
        std::string source = "w\n";
        source.reserve(kLine + 8);
        for (std::size_t i = 0; i < kLine / 2; ++i)
            source.append("д");
        source.append("\n\n");
        WriteFile(tmp / "long.txt", source);
    }
    const fs::path file = tmp / "long.tolvek";
    const ChildResult r =
        RunTolvekc({(tmp / "long.txt").string(), "-o", file.string(), "-q"}, tmp.path());
    fs::remove(tmp / "long.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Query(file,
                    "SELECT length(CAST(description AS BLOB)), length(description), "
                    "substr(description, 1, 2), substr(description, -1) FROM descriptions;"),
              (Rows{{std::to_string(kLine), std::to_string(kLine / 2), "дд", "д"}}));
    if (!kUnderSanitizer) {
        EXPECT_LT(r.maxRssKb, static_cast<long>(4 * kLine / 1024)) << "KB";
    }

    // Many long definitions: the rows stored together hold little more than the longest.
    {
        constexpr std::size_t kLong = 4'000'000;
        {
            // Gone before the child starts: a forked child counts its parent's pages.
            std::string source;
            for (int i = 0; i < 32; ++i)
                source.append("w")
                    .append(std::to_string(i))
                    .append("\n")
                    .append(kLong, 'x')
                    .append("\n\n");
            WriteFile(tmp / "many.txt", source);
        }
        const ChildResult m = RunTolvekc(
            {(tmp / "many.txt").string(), "-o", (tmp / "many.tolvek").string(), "-q"}, tmp.path());
        fs::remove(tmp / "many.txt");
        ASSERT_EQ(m.exitCode, 0) << m.err;
        EXPECT_EQ(Query(tmp / "many.tolvek",
                        "SELECT count(*), min(length(description)) FROM descriptions;"),
                  (Rows{{"32", std::to_string(kLong)}}));
        if (!kUnderSanitizer) {
            EXPECT_LT(m.maxRssKb, static_cast<long>(20 * kLong / 1024)) << "KB";
        }
    }

    std::string shortLines;
    for (int i = 0; i < 400000; ++i)
        shortLines += "word" + std::to_string(i) + "\nshort\n\n";
    WriteFile(tmp / "short.txt", shortLines);
    const ChildResult s = RunTolvekc(
        {(tmp / "short.txt").string(), "-o", (tmp / "short.tolvek").string(), "-q"}, tmp.path());
    ASSERT_EQ(s.exitCode, 0) << s.err;
    if (!kUnderSanitizer) {
        EXPECT_LT(s.maxRssKb, 32 * 1024) << "KB for a " << shortLines.size() << " byte source";
    }
}

// Ten million empty lines: 3,333,334 entries, each with an empty word and definition and both
// warnings, all stored in order.
TEST(BadInput, TenMillionEmptyLines) {
    if (kUnderSanitizer) GTEST_SKIP() << "minutes under the sanitizers; the plain build runs it";
    constexpr long long kLines = 10'000'000;
    constexpr long long kEntries = (kLines + 2) / 3;
    TempDir tmp;
    WriteFile(tmp / "empty.txt", std::string(kLines, '\n'));
    CompileRequest request;
    request.sourcePath = (tmp / "empty.txt").string();
    CountingSink sink;
    const fs::path file = tmp / "empty.tolvek";
    const RunOutcome outcome = CompilationRun(sink).Run(request, {{}, file});
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(sink.logs, 3 + 2 * kEntries);
    EXPECT_EQ(sink.last, UiUpdate::Button(true));
    EXPECT_EQ(
        Query(file,
              "SELECT (SELECT COUNT(*) FROM words WHERE word = ''), "
              "(SELECT COUNT(*) FROM descriptions WHERE description = ''), "
              "(SELECT words_amount FROM properties);"),
        (Rows{{std::to_string(kEntries), std::to_string(kEntries), std::to_string(kEntries)}}));
}

}  // namespace
}  // namespace tolvek
