// tolvekc tells every format's findings the one way: framed entries in a compile and in
// --convert, "FILE:LINE:COLUMN: ошибка: " (or "предупреждение: ") lines under --check and
// --diagnostics gnu, one JSON object per line under --diagnostics json; --check fails when anything
// is found,
// --strict fails the compile on a warning, and a source that gives no entry writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "format_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::ChildOptions;
using test::ChildResult;
using test::TempDir;
using test::WriteFile;

ChildResult Tolvekc(const TempDir& dir, const std::vector<std::string>& args) {
    ChildOptions options;
    options.workingFolder = dir.path();
    return test::RunTolvekc(args, dir.path(), options);
}

// The lines of `text` that contain `part`.
long long LinesWith(const std::string& text, const std::string& part) {
    long long n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// The header a DSL dictionary needs: three lines.
const std::string kHead =
    "#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n";
const std::string kStray = kHead + "\n\tstray\n\ncat\n\t[s]gone.wav[/s] кот\n";
// A card without headword is an error, as the format's compiler has it.
const char* const kStrayLine =
    "d.dsl:5:1: ошибка: строка с отступом «stray» не следует ни за каким заголовком: "
    "карточка без заголовка.";

// What --check says and the status it ends with, for each form and each kind of source.
TEST(TolvekcDiagnostics, CheckFormsAndStatuses) {
    TempDir dir;
    WriteFile(dir / "d.dsl", kStray);
    WriteFile(dir / "clean.dsl", kHead + "\ncat\n\tкот\n");
    std::string flat = kHead;
    for (int i = 0; i < 30; ++i)
        flat += "word" + std::to_string(i) + "\nbody\n\n";
    WriteFile(dir / "flat.dsl", flat);

    ChildResult r = Tolvekc(dir, {"--check", "clean.dsl"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Формат: DSL.\nЗаписей: 1.\nНичего не найдено.\n");

    r = Tolvekc(dir, {"--check", "d.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), kStrayLine);

    // With -m the media of every format are looked for, where the compile would look.
    r = Tolvekc(dir, {"--check", "-m", "d.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("d.dsl: предупреждение: файл не существует: gone.wav (искали \"" +
                         (dir / "gone.wav").string() + "\", "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Предупреждений: 1.\nОшибок: 1."), std::string::npos) << r.out;

    // Ten of a kind, then how many more; no entry at all is an error that says why (the
    // blank lines go on one card of headwords, which no indented line follows: errors, as the
    // format's compiler has them).
    r = Tolvekc(dir, {"--check", "flat.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LinesWith(r.out, ": ошибка: пустая строка внутри карточки"), 10) << r.out;
    EXPECT_NE(r.out.find("flat.dsl:36:1: ошибка: ещё пустых строк внутри карточек: 19, "
                         "начиная с этого места.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("flat.dsl: ошибка: из источника не прочитано ни одной записи, хотя он "
                         "не пуст: ни у одного заголовка нет строк карточки"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Записей: 0.\nОшибок: 31.\n"), std::string::npos) << r.out;

    // JSON: every line one object, and nothing else on stdout.
    r = Tolvekc(dir, {"--check", "--diagnostics", "json", "flat.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LinesWith(r.out, "\n"), 13) << r.out;
    EXPECT_EQ(LinesWith(r.out, "\n{\"file\":\"flat.dsl\",\"line\":"), 12) << r.out;
    const std::size_t last = r.out.rfind('\n', r.out.size() - 2) + 1;
    EXPECT_EQ(
        r.out.substr(last).find("{\"file\":\"flat.dsl\",\"line\":0,\"column\":0,\"severity\":"
                                "\"error\",\"kind\":\"no-entries\",\"message\":\"из источника"),
        0u)
        << r.out;
    EXPECT_NE(r.out.find("{\"file\":\"flat.dsl\",\"line\":4,\"column\":1,\"severity\":\"error\","
                         "\"kind\":\"dsl-headword-without-body\",\"message\":\"у заголовка "
                         "«word0» нет строк карточки с отступом: за ним конец файла.\"}\n"),
              std::string::npos)
        << r.out;

    // The three-line source's findings take the same form, and so does an unreadable source.
    WriteFile(dir / "s.txt", "a\nb\n-\n\nc\n-\n");
    r = Tolvekc(dir, {"--check", "--diagnostics", "json", "s.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("{\"file\":\"s.txt\",\"line\":4,\"column\":0,\"severity\":\"warning\","
                         "\"kind\":\"empty-word\",\"message\":\"пустая строка в слове после слова "
                         "\\\"a\\\" в линии 4."),
              0u)
        << r.out;
    EXPECT_EQ(LinesWith(r.out, "\n"), 1) << r.out;
    r = Tolvekc(dir, {"--check", "--diagnostics", "json", "none.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("{\"file\":\"none.txt\",\"line\":0,\"column\":0,\"severity\":\"error\","
                         "\"kind\":\"source-failure\",\"message\":\"Не удалось открыть"),
              0u)
        << r.out;
}

// The mistakes the format's compiler tells of headwords, cards and the header: each at its line
// and column, an error where the compiler refuses (a bracket left open, a directive without its
// value), a warning where it takes (a headword of an earlier card); the check fails.
TEST(TolvekcDiagnostics, CheckTellsDslMistakesAtTheirColumns) {
    TempDir dir;
    WriteFile(dir / "m.dsl",
              "#NAME \"\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "кот(ик\n\tcat\nпёс\n\tdog #1\nкот(ик)\n\tpuss\n");
    ChildResult r = Tolvekc(dir, {"--check", "m.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "m.dsl:1:7: ошибка: не указан параметр для директивы #NAME.\n"
              "m.dsl:4:4: ошибка: в заголовке «кот(ик» отсутствует символ закрытия альтернативной "
              "части «)».\n"
              "m.dsl:7:6: ошибка: знак «#» не в начале строки: директива препроцессора должна "
              "начинаться с новой строки, а знак как текст пишется «\\#».\n"
              "Формат: DSL.\nЗаписей: 5.\nОшибок: 3.\n")
        << r.out;
    WriteFile(dir / "r.dsl", kHead + "кот\n\tcat\nпёс\n\tdog\nкот\n\tpuss\n");
    r = Tolvekc(dir, {"--check", "r.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "r.dsl:8:1: предупреждение: такой заголовок уже обработан (строка 4); компилятор "
              "DSL пропустил бы эту карточку.\n"
              "Формат: DSL.\nЗаписей: 3.\nПредупреждений: 1.\n")
        << r.out;
}

// A StarDict dictionary's resources are looked for in its res folder and its resource storage:
// --check -m tells each file found in neither, with both places, and the storage's own fault.
TEST(TolvekcDiagnostics, CheckLooksInTheStarDictStorage) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"w", std::string("rimg:a.png\nsnd:b.wav\nimg:c.png\0", 31)}};
    test::WriteStarDict(dir.path(), "d", files);
    fs::create_directories(dir / "res");
    WriteFile(dir / "res" / "a.png", "a");
    test::StarDictStorageFiles storage;
    storage.files = {{"b.wav", "bbbb"}};
    test::WriteStarDictStorage(dir.path(), storage);
    ChildResult r = Tolvekc(dir, {"--check", "-m", "d.ifo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "d.ifo: предупреждение: файл не существует: res/c.png (искали \"" +
                         (dir / "res" / "c.png").string() + "\", \"" +
                         (dir / "res.rifo" / "c.png").string() +
                         "\").\nФормат: StarDict.\nЗаписей: 1.\nПредупреждений: 1.\n");
    // A storage cut short: said with the first name looked for in it.
    fs::resize_file(dir / "res.ridx", 8);
    r = Tolvekc(dir, {"--check", "-m", "d.ifo"});
    EXPECT_NE(r.out.find("res/b.wav (искали \"" + (dir / "res" / "b.wav").string() + "\", \"" +
                         (dir / "res.rifo" / "b.wav").string() + "\"); \"" +
                         (dir / "res.ridx").string() + "\", байт 0: индекс хранилища обрывается"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Предупреждений: 2."), std::string::npos) << r.out;
}

// A compile tells the same findings: framed, or as lines with --diagnostics gnu; --strict
// fails on them; a source without entries gives no dictionary.
TEST(TolvekcDiagnostics, CompileTellsTheSameFindings) {
    TempDir dir;
    WriteFile(dir / "d.dsl", kStray);
    ChildResult r = Tolvekc(dir, {"d.dsl", "-o", "d.tolvek"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("-----\nОшибка в исходном словаре \"" + (dir / "d.dsl").string() +
                         "\", строка 5: строка с отступом «stray»"),
              std::string::npos)
        << r.err;

    r = Tolvekc(dir, {"d.dsl", "-o", "g.tolvek", "--diagnostics", "gnu"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(std::string(kStrayLine) + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Внимание: "), std::string::npos) << r.err;

    r = Tolvekc(dir, {"d.dsl", "-o", "j.tolvek", "--diagnostics", "json", "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("{\"file\":\"d.dsl\",\"line\":5,\"column\":1,\"severity\":\"error\","
                         "\"kind\":\"dsl-body-without-headword\""),
              0u)
        << r.err;

    r = Tolvekc(dir, {"d.dsl", "-o", "s.tolvek", "--strict"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_FALSE(fs::exists(dir / "s.tolvek"));

    WriteFile(dir / "t.tab", "\n\n\n");
    r = Tolvekc(dir, {"t.tab", "-o", "t.tolvek"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_FALSE(fs::exists(dir / "t.tolvek"));
    EXPECT_NE(r.err.find("из источника не прочитано ни одной записи, хотя он не пуст: в нём нет "
                         "ничего, что этот формат считает записью."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Всё готово."), std::string::npos) << r.err;
}

// --convert reads every entry the same way: the same findings, and no file from a source
// without entries.
TEST(TolvekcDiagnostics, ConvertTellsTheSameFindings) {
    TempDir dir;
    WriteFile(dir / "d.dsl", kStray);
    ChildResult r = Tolvekc(dir, {"--convert", "d.dsl", "-o", "d.txt", "--diagnostics", "gnu"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(std::string(kStrayLine) + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "d.txt"));

    WriteFile(dir / "flat.dsl", "one\ntwo\n\nthree\n");
    r = Tolvekc(dir, {"--convert", "flat.dsl", "-o", "flat.txt"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Ошибка в исходном словаре \"" + (dir / "flat.dsl").string() +
                         "\": из источника не прочитано ни одной записи"),
              std::string::npos)
        << r.err;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("flat.txt")) << entry.path();
}

}  // namespace
}  // namespace tolvek
