// The table of formats as its readers meet it: a dictionary's files found whatever the case of
// their names, a compiled dictionary refused as a source, and the documents naming every
// format and every file ending of the table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compile/compilation_run.h"
#include "compile/found_properties.h"
#include "compile/log_texts.h"
#include "compile/source_conversion.h"
#include "format_fixtures.h"
#include "formats/format_table.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// The time handed to each compile in place of the real clock, so that results do not depend on
// when the tests run.
const LocalDateTime kStart{2012, 3, 5, 9, 7, 2, 0};

// What one compile left: its outcome, its log with a line end after each entry, and the words in
// the output file, which stay empty unless the compile completed.
struct Compiled {
    RunOutcome outcome;
    std::string log;
    std::vector<std::string> words;
};

// The request is taken by value and its sourcePath is overwritten with `source`, so a caller's own
// request stays as it was. `out` is made when it is missing.
Compiled CompileSource(const fs::path& out, const fs::path& source, CompileRequest request = {}) {
    request.sourcePath = source.string();
    fs::create_directories(out);
    test::RecordingSink sink;
    Compiled compiled;
    compiled.outcome = CompilationRun(sink, [] { return kStart; }).Run(request, {out, {}});
    for (const auto& line : sink.Logs())
        compiled.log += line + "\n";
    // Only a completed run has an output file to query. Ordering by rowid gives the words in the
    // order of their rows, which the tests compare exactly.
    if (compiled.outcome.completed)
        for (const auto& row :
             test::Query(compiled.outcome.file, "SELECT word FROM words ORDER BY rowid"))
            compiled.words.push_back(row[0]);
    return compiled;
}

// Renames every file of `folder` whose name starts with `stem` as `rename` says.
void RenameAll(const fs::path& folder, const std::function<std::string(std::string)>& rename) {
    // The paths are gathered before the first rename, because changing a folder while it is being
    // listed may show a renamed file again or skip one.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    for (const fs::path& file : files)
        fs::rename(file, folder / rename(file.filename().string()));
}

std::string Upper(std::string text) {
    // Only ASCII letters change; digits, dots and the bytes of other UTF-8 characters stay as they
    // are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Only the endings in capitals, as some Windows tools write them: "q.IFO", "q.DICT.DZ".
std::string UpperEnding(std::string name) {
    // The first dot is sought, not the last, so that both parts of a double ending change:
    // "q.dict.dz" becomes "q.DICT.DZ", not "q.dict.DZ". The name must have a dot, or substr
    // throws.
    const std::size_t dot = name.find('.');
    return name.substr(0, dot) + Upper(name.substr(dot));
}

// Each case writes a dictionary under its usual lower-case names, renames the files, and then
// gives one of them to both the format detection and a full compile. The compile matters because
// it must find the companion files as well, not just the one named.
TEST(FormatTable, ADictionarysFilesAreFoundWhateverTheCaseOfTheirNames) {
    test::StarDictFiles star;
    star.entries = {{"one", "first"}, {"two", "second"}};
    // The number is a position in `entries`, so "uno" is another name for "one".
    star.synonyms = {{"uno", 0}};
    star.ifoExtra = "sametypesequence=m\n";
    star.dictDz = true;
    const std::vector<test::DictdArticle> dictd = {{{"one"}, "first\n"}, {{"two"}, "second\n"}};
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> write;
        std::function<std::string(std::string)> rename;
        std::string named;  // the file the user gives
        SourceFormat format;
        std::vector<std::string> words;
    };
    const auto writeStar = [&](const fs::path& folder) { test::WriteStarDict(folder, "q", star); };
    const auto writeDictd = [&](const fs::path& folder) {
        test::WriteDictd(folder, "q", dictd, true);
    };
    // The sources have small letters, but the words come out of the compiled file in capitals. The
    // synonym follows both entries, so its presence also shows that the .syn file was found.
    const std::vector<std::string> starWords = {"ONE", "TWO", "UNO"};
    const std::vector<std::string> dictdWords = {"ONE", "TWO"};
    // The named file is not always the main one: StarDict is also given by its .IDX and dictd by
    // its .DICT.DZ. In the "q.ifo" case the file on disk is Q.IFO, so the name given matches only
    // when case is ignored.
    const Case cases[] = {
        {"StarDict in capitals", writeStar, Upper, "Q.IFO", SourceFormat::StarDict, starWords},
        {"StarDict named by its .IDX", writeStar, Upper, "Q.IDX", SourceFormat::StarDict,
         starWords},
        {"StarDict's endings in capitals", writeStar, UpperEnding, "q.IFO", SourceFormat::StarDict,
         starWords},
        {"a .ifo named in another case than it has", writeStar, Upper, "q.ifo",
         SourceFormat::StarDict, starWords},
        {"dictd in capitals", writeDictd, Upper, "Q.INDEX", SourceFormat::Dictd, dictdWords},
        {"dictd named by its .DICT.DZ", writeDictd, UpperEnding, "q.DICT.DZ", SourceFormat::Dictd,
         dictdWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A TempDir of its own for each case keeps one case's files from being taken for
        // another's.
        TempDir dir;
        fs::create_directories(dir / "dict");
        c.write(dir / "dict");
        RenameAll(dir / "dict", c.rename);
        const fs::path named = dir / "dict" / c.named;
        EXPECT_EQ(DetectSourceFormat(named.string()), c.format);
        const Compiled compiled = CompileSource(dir / "out", named);
        // Stops the test here, with the log, since an unfinished compile has no words to compare.
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.words, c.words);
    }
}

// An SQLite file is no source, whatever its name and whatever --from says: reading its pages
// as text would compile nonsense, or convert raw pages into a "source".
TEST(FormatTable, ACompiledDictionaryGivenAsTheSourceIsRefusedWithTheWayBack) {
    TempDir dir;
    WriteFile(dir / "words.txt", "cat\nкот\n-\n");
    // A real compile supplies the SQLite file, so the test refuses what the program itself
    // produces and not a made-up header.
    const Compiled first = CompileSource(dir / "first", dir / "words.txt");
    ASSERT_TRUE(first.outcome.completed) << first.log;
    const std::string compiled = test::ReadFile(first.outcome.file);
    // SQLite's signature is 16 bytes including a closing zero, so the length is given to keep that
    // zero in the comparison.
    ASSERT_TRUE(compiled.starts_with(std::string("SQLite format 3\0", 16)));
    // The same bytes under three names: two whose endings could suggest a text source, and one
    // that suggests none of them.
    WriteFile(dir / "d.tolvek", compiled);
    WriteFile(dir / "named.dsl", compiled);
    WriteFile(dir / "plain.txt", compiled);
    struct Case {
        const char* file;
        SourceFormat asked;
    };
    // The first three leave the format to detection; the last two ask for a text format outright,
    // which must not win over the file's content.
    const Case cases[] = {{"d.tolvek", SourceFormat::Auto},
                          {"named.dsl", SourceFormat::Auto},
                          {"plain.txt", SourceFormat::Auto},
                          {"d.tolvek", SourceFormat::ThreeLine},
                          {"plain.txt", SourceFormat::Tab}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + std::string(SourceFormatName(c.asked)));
        const fs::path source = dir / c.file;
        EXPECT_EQ(SourceFormatFor(c.asked, source.string()), SourceFormat::Compiled);
        CompileRequest request;
        request.format = c.asked;
        const fs::path out = dir / "out";
        // The cases share this folder, so it is cleared first; otherwise the check that it is
        // empty could fail because of an earlier case.
        fs::remove_all(out);
        const Compiled compile = CompileSource(out, source, request);
        EXPECT_FALSE(compile.outcome.completed);
        // The refusal has to name the option that leads back to a source, and the log must not
        // also report success.
        EXPECT_NE(compile.log.find("--export"), std::string::npos) << compile.log;
        EXPECT_EQ(compile.log.find("Всё готово."), std::string::npos) << compile.log;
        EXPECT_TRUE(fs::is_empty(out));

        // CompileSource set the path only in its own copy, so it is set here for the conversion
        // and for PropertiesOfSource.
        request.sourcePath = source.string();
        {
            // The inner block destroys `conv` before the folder is searched below, so the search
            // sees what remains once the staged file is gone.
            StagedFile conv(dir / "conv.txt");
            std::string reason;
            ASSERT_TRUE(conv.Open(reason)) << reason;
            const CancelRequest never;
            const ConversionOutcome converted = ConvertToThreeLines(request, conv, never);
            EXPECT_FALSE(converted.written);
            EXPECT_NE(converted.errorEntry.find("--export"), std::string::npos);
        }
        // Comparing the start of the name catches conv.txt itself and also any leftover whose name
        // only adds to it.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("conv.txt")) << entry.path();
        // The window's fields take nothing from it.
        const FoundProperties found = PropertiesOfSource(request);
        // The three fields are joined so that text in any one of them fails the check.
        EXPECT_EQ(found.fullName + found.author + found.about, "");
    }
}

TEST(FormatTable, EachNameAndEndingBelongsToOneFormat) {
    // Both sets gather over all rows, so insert returns false in `second` as soon as a name or
    // ending comes up again, in whichever format.
    std::set<std::string_view> names, endings;
    for (const FormatRow& row : Formats()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // The name must lead to the id and the id back to the same name, so the two lookups cannot
        // drift apart.
        EXPECT_EQ(SourceFormatNamed(row.name), row.id);
        EXPECT_EQ(SourceFormatName(row.id), row.name);
        EXPECT_FALSE(logtext::FormatTitle(row.id).empty()) << row.name;
        // Every format but three-line, which the compile reads itself, has its source here.
        EXPECT_EQ(row.make == nullptr, row.id == SourceFormat::ThreeLine) << row.name;
        EXPECT_EQ(row.files.empty(), row.id == SourceFormat::ThreeLine) << row.name;
        // An ending that names its format alone names no other.
        for (const FilePart& part : row.files) {
            // Endings of a part that does not name its format alone may be shared between formats,
            // so they are left out of the uniqueness check.
            if (!part.namesFormat) continue;
            for (const std::string_view ending : part.endings) {
                if (!ending.empty()) {
                    EXPECT_TRUE(endings.insert(ending).second) << ending;
                }
            }
        }
    }
}

#ifdef DOCUMENTS_DIR
// A document that cannot be opened gives an empty string, which the caller's ASSERT_FALSE turns
// into a failure.
std::string ReadDocument(const char* name) {
    std::ifstream file(fs::path(DOCUMENTS_DIR) / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// README and the help page describe every format the table has, each file ending as code.
TEST(FormatTable, TheDocumentsNameEveryFormatAndEnding) {
    struct Document {
        const char* name;
        std::string text;
        // The marks each document puts around code, so that one check serves both Markdown and
        // HTML.
        std::string codeOpen, codeClose;
    };
    const Document documents[] = {
        {"README.md", ReadDocument("README.md"), "`", "`"},
        {"help/help.html", ReadDocument("help/help.html"), "<code>", "</code>"}};
    for (const Document& document : documents) {
        SCOPED_TRACE(document.name);
        ASSERT_FALSE(document.text.empty());
        const std::string flowed = test::Flowed(document.text);
        for (const FormatRow& row : Formats()) {
            const std::string title(logtext::FormatTitle(row.id));
            // Either the title or the table's short name is enough, and both are sought in the
            // flowed text.
            EXPECT_TRUE(flowed.find(title) != std::string::npos ||
                        flowed.find(row.name) != std::string::npos)
                << row.name;
            for (const FilePart& part : row.files) {
                for (const std::string_view ending : part.endings) {
                    if (ending.empty()) continue;
                    // The marks are part of the search, so a longer ending cannot stand in for a
                    // shorter one: `.dict.dz` in code does not count as `.dict`.
                    const std::string code =
                        document.codeOpen + std::string(ending) + document.codeClose;
                    EXPECT_NE(document.text.find(code), std::string::npos) << code;
                }
            }
        }
    }
}
#endif

}  // namespace
}  // namespace tolvek
