// tolvekc --check against the compile: broken sources, each as a real file, and what the check
// reports at which line; and that a compile of the same file warns about the same things, in the
// run's log through a recording sink and on tolvekc's stderr.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_process.h"
#include "cli/terminal_text.h"
#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "platform/upper_case.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string kRule(47, '-');

struct MediaFile {
    std::string name;  // relative to the source's folder
    std::string bytes;
};

// One finding as --check prints it: at `line`, its text holding `text`. The compile logs the
// same, except what only the whole source shows (`checkOnly`).
struct Expected {
    long long line;
    std::string text;
    bool note = false;
    bool checkOnly = false;
};

struct Printed {
    long long line;
    bool note;
    std::string text;
};

// The findings of --check's output, and its count of those not shown.
struct CheckOutput {
    std::vector<Printed> findings;
    long long notShown = 0;
};

CheckOutput ParseCheck(const std::string& out, const std::string& source) {
    CheckOutput parsed;
    const std::string notShown = "Не показано предупреждений, вызванных тем же: ";
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        if (line.starts_with(notShown)) parsed.notShown = std::stoll(line.substr(notShown.size()));
        if (!line.starts_with(source + ":")) continue;
        const std::size_t colon = line.find(':', source.size() + 1);
        const std::string rest = line.substr(colon + 2);
        const bool note = rest.starts_with("примечание: ");
        const std::string severity = note ? "примечание: " : "предупреждение: ";
        EXPECT_TRUE(rest.starts_with(severity)) << line;
        parsed.findings.push_back(
            {std::stoll(line.substr(source.size() + 1)), note, rest.substr(severity.size())});
    }
    return parsed;
}

// What the compile said of the source, sorted out of its log by what each text means: the
// warnings (line and text, without "Внимание: " and the frame), the notes, and the media names
// it did not find (line and name).
struct CompileSaid {
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    std::vector<std::string> missingMedia;
};

std::string AtLine(long long line, std::string_view text) {
    return std::to_string(line) + ": " + std::string(text);
}

CompileSaid SortOut(const std::vector<UiUpdate>& updates) {
    const std::string framed = "\r\n" + kRule + "\r\nВнимание: ";
    const std::string missing = logtext::MediaMissing("");
    CompileSaid said;
    for (const auto& u : updates) {
        if (u.kind != UiUpdate::Kind::Log) continue;
        if (u.meaning == UiUpdate::Meaning::Note) said.notes.push_back(AtLine(u.line, u.text));
        if (u.meaning != UiUpdate::Meaning::Warning) continue;
        if (u.text.starts_with(missing)) {
            said.missingMedia.push_back(AtLine(u.line, u.text.substr(missing.size())));
            continue;
        }
        EXPECT_TRUE(u.text.starts_with(framed)) << u.text;
        const std::size_t end = u.text.size() - kRule.size() - 4;
        said.warnings.push_back(AtLine(u.line, u.text.substr(framed.size(), end - framed.size())));
    }
    return said;
}

// The media name a --check finding stands for, as the compile logs it missing: the quoted name,
// or nothing for a reference that pairs to an empty name.
std::string MediaName(const std::string& text) {
    if (text.starts_with("ссылка на мультимедиа")) return "";
    const std::size_t open = text.find(": \"") + 3;
    return text.substr(open, text.find("\" (искали") - open);
}

bool IsMedia(const std::string& text) {
    return text.starts_with("ссылка на мультимедиа") ||
           text.starts_with("файл мультимедиа не существует");
}

std::string Capitalised(const std::string& text) {
    return UpperCase(text.substr(0, 2)) + text.substr(2);
}

// The lines of `out` about `source`: "SOURCE:LINE: ...".
std::vector<std::string> LinesAbout(const std::string& out, const std::string& source) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        if (out.compare(start, source.size() + 1, source + ":") == 0)
            lines.push_back(out.substr(start, end - start));
    return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out.append(text);
    return out;
}

std::string Entry(std::string_view word, std::string_view definition) {
    return std::string(word) + "\n" + std::string(definition) + "\n-\n";
}

TEST(CheckAgreesWithCompile, BrokenSources) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<Expected> check;
        bool multimedia = false;
        std::vector<MediaFile> files = {};
        long long notShown = 0;
    };
    const std::string cp1251Cat = "\xEA\xEE\xF2";
    const std::string elfStart(
        "\x7F"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
        16);
    const std::vector<Case> cases = {
        {"an empty word in the middle",
         Entry("a", "1") + Entry("\"\"", "2") + Entry("c", "3"),
         {{4, "пустая строка в слове после слова \"a\" в линии 4."}}},
        {"an empty word after a long quoted one",
         Entry(std::string(1, '"').append(Repeat("я", 150)).append("\""), "1") + Entry("", "2"),
         {{4, "пустая строка в слове после слова \"" + Repeat("я", 100) + "…\" в линии 4."}}},
        {"an empty definition in the middle",
         Entry("a", "1") + Entry("b", "") + Entry("c", "3"),
         {{5, "пустая строка в определении слова \"b\" в линии 5."}}},
        {"a blank line at the end makes an empty last entry",
         Entry("w", "d") + "\n",
         {{4, "пустая строка в слове после слова \"w\" в линии 4."},
          {4, "последняя запись, с линии 4, пуста", true, true},
          {5, "пустая строка в определении слова \"\" в линии 5."}}},
        {"one long line without a line end",
         std::string(1 << 20, 'x'),
         {{2, "пустая строка в определении слова \"" + std::string(100, 'x') + "…\" в линии 2."}}},
        {"a lost line",
         Entry("a", "1") + Entry("b", "2") + "c\n-\n" + Entry("d", "4") + Entry("e", "5") +
             Entry("f", "6"),
         {{7,
           "записи, скорее всего, сдвинуты, начиная с записи в линии 7: её третьей строкой в "
           "линии 9 ожидался разделитель \"-\", а стоит \"d\""}}},
        {"windows-1251 read as UTF-8",
         Entry("w", cp1251Cat) + Entry("v", cp1251Cat),
         {{2,
           "строка не в кодировке UTF-8 в линии 2, байт 1: \"\\xEA\\xEE\\xF2\"; в кодировке "
           "windows-1251 это место читается так: \"кот\"."},
          {2,
           "строк не в кодировке UTF-8: 2 из 2 строк с не-ASCII символами, первая в линии 2. "
           "Файл, скорее всего, в кодировке ",
           true},
          {5, "строка не в кодировке UTF-8 в линии 5, байт 1"}}},
        {"a stray byte in a UTF-8 file",
         Entry("кот", "кошка") + Entry("пёс", "соба\xEA\xE0") + Entry("ёж", "ёжик"),
         {{5,
           "строка не в кодировке UTF-8 в линии 5, байт 9: \"соба\\xEA\\xE0\"; в кодировке "
           "windows-1251 это место читается так: \"собака\"."},
          {5,
           "строк не в кодировке UTF-8: 1 из 6 строк с не-ASCII символами, первая в линии 5. "
           "Файл в UTF-8, а в этих строках — несколько случайных байтов",
           true}}},
        {"an empty file", "", {{1, "файл пуст", false, true}}},
        {"a UTF-8 byte-order mark",
         "\xEF\xBB\xBF" + Entry("w", "d"),
         {{1, "файл начинается с метки порядка байтов UTF-8 (BOM) в линии 1", true}}},
        {"a NUL byte in a word",
         Entry(std::string("w\0\x07\x08", 4), ""),
         {{1, "в файле есть нулевые байты (NUL), первый из них в линии 1, байт 2"}},
         false,
         {},
         1},
        {"the start of an executable",
         elfStart + std::string("\x02\0\x3E\0", 4) + "\n\n\n\n\n\n\n" + Entry("w", "d"),
         {{1,
           "в файле есть нулевые байты (NUL), первый из них в линии 1, байт 8: это, похоже, "
           "не текстовый файл"}},
         false,
         {},
         5},
        {"UTF-16 LE without a byte-order mark",
         std::string("w\0o\0r\0d\0\n\0\n\0-\0\n\0", 16),
         {{1, "файл, похоже, в кодировке UTF-16 LE без метки порядка байтов (BOM)"}},
         false,
         {},
         1},
        {"a BEL and a backspace in a word",
         Entry("w\x07x\x08", ""),
         {{2, "пустая строка в определении слова \"w\\x07x\\x08\" в линии 2."}}},
        // The multimedia pass's cases, and what the check says of each.
        {"a present file in the third entry",
         Entry("a", "x") + Entry("b", "y") + Entry("cat", "the cat <5>pics/a.png</5>"),
         {},
         true,
         {{"pics/a.png", "PNG"}}},
        {"a missing file",
         Entry("cat", "<5>pics/none.png</5>"),
         {{2, "файл мультимедиа не существует в линии 2: \"pics/none.png\" (искали \""}},
         true},
        {"<5> without </5>",
         Entry("cat", "<5>a.png"),
         {{2, "ссылка на мультимедиа без закрывающего </5> в линии 2: \"<5>a.png\"."}},
         true,
         {{"a.png", "A"}}},
        {"</5> before the only <5>",
         Entry("cat", "</5><5>x.wav</5>"),
         {{2,
           "ссылка на мультимедиа без имени файла в линии 2: первый </5> стоит перед <5>, и "
           "они составляют пару: \"</5><5>x.wav</5>\"."}},
         true,
         {{"x.wav", "X"}}},
        {"a </5> before <5>: the name after it is never looked up",
         Entry("cat", "a</5>b<5>c</5>"),
         {{2, "первый </5> стоит перед <5>"}},
         true,
         {{"c", "C"}}},
        {"empty tags",
         Entry("cat", "<5></5>"),
         {{2, "ссылка на мультимедиа без имени файла в линии 2: \"<5></5>\"."}},
         true},
        {"nested tags",
         Entry("cat", "<5>a<5>b</5>c</5>"),
         {{2, "файл мультимедиа не существует в линии 2: \"a<5>b\""},
          {2, "файл мультимедиа не существует в линии 2: \"b</666>c\""}},
         true},
        {"two references, the second missing",
         Entry("cat", "<5>a.png</5> and <5>b.wav</5>") + Entry("dog", "<5>a.png</5>"),
         {{2, "файл мультимедиа не существует в линии 2: \"b.wav\""}},
         true,
         {{"a.png", "A"}}},
        {"Cyrillic names, folders after a backslash",
         Entry("кот", "мяу <5>звуки\\кот.wav</5>, гав <5>звуки\\пёс.wav</5>"),
         {{2, "файл мультимедиа не существует в линии 2: \"звуки\\пёс.wav\""}},
         true,
         {{"звуки/кот.wav", "мяу"}}},
        {"tags in word and separator lines are never looked at",
         "<5>none.png</5>\nno media\n<5></5>\n",
         {},
         true},
        {"a NUL byte in a name",
         Entry("cat", std::string("<5>a.png\0.x</5>", 15)),
         {{1, "в файле есть нулевые байты (NUL), первый из них в линии 2, байт 9"}},
         true,
         {{"a.png", "A"}},
         1},
        {"a folder is no file",
         Entry("cat", "<5>pics</5>"),
         {{2, "файл мультимедиа не существует в линии 2: \"pics\""}},
         true,
         {{"pics/a.png", "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path source = tmp / "dict.txt";
        WriteFile(source, c.source);
        for (const auto& file : c.files) {
            fs::create_directories((tmp / file.name).parent_path());
            WriteFile(tmp / file.name, file.bytes);
        }
        std::vector<std::string> multimedia;
        if (c.multimedia) multimedia.push_back("-m");

        // What --check reports, at which line.
        std::vector<std::string> args = multimedia;
        args.insert(args.end(), {"--check", source.string()});
        const ChildResult checked = RunTolvekc(args, tmp.path());
        EXPECT_EQ(checked.err, "");
        const CheckOutput check = ParseCheck(checked.out, source.string());
        const bool anyWarning =
            std::any_of(c.check.begin(), c.check.end(), [](const Expected& e) { return !e.note; });
        EXPECT_EQ(checked.exitCode, anyWarning ? 1 : 0) << checked.out;
        ASSERT_EQ(check.findings.size(), c.check.size()) << checked.out;
        for (std::size_t i = 0; i < c.check.size(); ++i) {
            EXPECT_EQ(check.findings[i].line, c.check[i].line) << check.findings[i].text;
            EXPECT_EQ(check.findings[i].note, c.check[i].note) << check.findings[i].text;
            EXPECT_NE(check.findings[i].text.find(c.check[i].text), std::string::npos)
                << check.findings[i].text << "\n  expected to hold\n"
                << c.check[i].text;
        }
        EXPECT_EQ(check.notShown, c.notShown) << checked.out;

        // The compile, in process: the same warnings, notes and missing media.
        RecordingSink sink;
        CompileRequest request;
        request.sourcePath = source.string();
        request.multimedia = c.multimedia;
        const RunOutcome outcome = CompilationRun(sink).Run(request, {{}, tmp / "run.tolvek"});
        ASSERT_TRUE(outcome.completed);
        const CompileSaid said = SortOut(sink.updates);
        CompileSaid expected;
        for (std::size_t i = 0; i < c.check.size(); ++i) {
            const Printed& f = check.findings[i];
            if (c.check[i].checkOnly) continue;
            if (IsMedia(f.text))
                expected.missingMedia.push_back(AtLine(f.line, MediaName(f.text)));
            else if (f.note)
                expected.notes.push_back(AtLine(f.line, Capitalised(f.text)));
            else
                expected.warnings.push_back(AtLine(f.line, f.text));
        }
        EXPECT_EQ(Sorted(said.notes), Sorted(expected.notes));
        if (c.notShown == 0) {
            EXPECT_EQ(Sorted(said.warnings), Sorted(expected.warnings));
            EXPECT_EQ(said.missingMedia, expected.missingMedia);
        } else {
            // A file that is no text: the check shows the one finding and counts the rest.
            ASSERT_EQ(expected.warnings.size(), 1u);
            EXPECT_NE(std::find(said.warnings.begin(), said.warnings.end(), expected.warnings[0]),
                      said.warnings.end());
            EXPECT_EQ(static_cast<long long>(said.warnings.size() + said.missingMedia.size()),
                      1 + c.notShown);
        }

        // tolvekc's compile logs exactly what the run logged, with the terminal's line ends,
        // and then how many warnings there were.
        args = multimedia;
        args.insert(args.end(), {"-o", (tmp / "tolvekc.tolvek").string(), source.string()});
        const ChildResult compiled = RunTolvekc(args, tmp.path());
        EXPECT_EQ(compiled.exitCode, 0) << compiled.err;
        std::string shown;
        for (const auto& text : sink.Logs())
            shown.append(WithTerminalLineEnds(text)).append("\n");
        if (outcome.Warned())
            shown.append(logtext::WarningsSummary(outcome.warnings, outcome.missingMedia))
                .append("\n");
        EXPECT_EQ(compiled.err, shown);

        // With --diagnostics=gnu the compile prints its findings as --check prints them, the
        // lines an editor jumps from, and no log entry of theirs; a missing media file among
        // them, though not a reference that pairs to no name.
        args.insert(args.begin(), "--diagnostics=gnu");
        fs::remove(tmp / "tolvekc.tolvek");
        const ChildResult gnu = RunTolvekc(args, tmp.path());
        EXPECT_EQ(gnu.exitCode, 0) << gnu.err;
        EXPECT_EQ(gnu.err.find("Внимание: "), std::string::npos) << gnu.err;
        std::vector<std::string> checkLines;
        const std::vector<std::string> printed = LinesAbout(checked.out, source.string());
        for (std::size_t i = 0; i < c.check.size(); ++i)
            if (!c.check[i].checkOnly &&
                (!IsMedia(check.findings[i].text) || !MediaName(check.findings[i].text).empty()))
                checkLines.push_back(printed[i]);
        const std::vector<std::string> gnuLines = LinesAbout(gnu.err, source.string());
        if (c.notShown == 0) {
            EXPECT_EQ(Sorted(gnuLines), Sorted(checkLines));
        } else {
            ASSERT_EQ(checkLines.size(), 1u);
            EXPECT_NE(std::find(gnuLines.begin(), gnuLines.end(), checkLines[0]), gnuLines.end());
        }
    }
}

}  // namespace
}  // namespace tolvek
