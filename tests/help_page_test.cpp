// The help page the windows open quotes the program's own log lines, those of each platform,
// describes tolvekc with every option its --help lists, and names every format whose encoding
// the log says is the format's own. The Windows package's readme names the formats and the
// commands too.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "compile/compile_request.h"
#include "compile/entry_sources.h"
#include "compile/log_texts.h"
#include "dictfile/dictionary_file_name.h"
#include "format_fixtures.h"
#include "platform/ansi_code_page.h"
#include "platform/path_text.h"
#include "test_support.h"

namespace tolvek {
namespace {

TEST(HelpPage, QuotesTheLogLinesAsEachPlatformWritesThem) {
    const std::string page = test::ReadFile(HELP_PAGE);
    AnsiCodePageOrigin windows;
    windows.codePage = 1251;
    windows.system = true;
    AnsiCodePageOrigin linux;
    linux.codePage = 1251;
    linux.variable = "LANG";
    linux.value = "ru_RU.UTF-8";
    const std::string quoted[] = {
        logtext::AnsiCodePageNote(windows),
        logtext::AnsiCodePageNote(linux),
        std::string(logtext::kAllDone),
        DictionaryFileStem({2012, 3, 5, 9, 7, 2, 0}) + ".tolvek",
    };
    for (const std::string& line : quoted)
        EXPECT_NE(page.find(line), std::string::npos) << line;
}

// What the program does where the page once said the opposite: closing the window during a
// compile removes the unfinished file, and a name already taken waits for the next second.
TEST(HelpPage, SaysWhatClosingAndATakenNameDo) {
    const std::string page = test::ReadFile(HELP_PAGE);
    for (const char* statement :
         {"недописанный файл словаря удаляется", "компиляция дожидается следующей секунды",
          "Существующий файл она никогда не трогает"})
        EXPECT_NE(page.find(statement), std::string::npos) << statement;
}

// What `tolvekc --help` prints.
std::string TolvekcHelp() {
    std::string help;
    std::FILE* pipe = ::popen((std::string("'") + TOLVEKC_PATH + "' --help").c_str(), "r");
    if (pipe == nullptr) return help;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        help.append(buffer, n);
    ::pclose(pipe);
    return help;
}

// Every mode and option tolvekc's own help lists, long and short, and every exit status it
// names, is on the page, as code: a new option shows up here when the page leaves it out.
TEST(HelpPage, DescribesTolvekcWithEveryOptionAndStatus) {
    const std::string page = test::ReadFile(HELP_PAGE);
    const std::string help = TolvekcHelp();
    ASSERT_NE(help.find("--export"), std::string::npos) << help;
    std::set<std::string> options;
    const std::regex option(R"((^|[\s,])(--[a-z][a-z-]*|-[a-z])\b)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    EXPECT_GE(options.size(), 25u);
    for (const std::string& name : options)
        EXPECT_TRUE(page.find("<code>" + name + "</code>") != std::string::npos ||
                    page.find("tolvekc " + name + " ") != std::string::npos)
            << name;
    const std::regex status(R"(\n  (\d+) {3,})");
    int statuses = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), status);
         it != std::sregex_iterator(); ++it, ++statuses)
        EXPECT_NE(page.find(">" + (*it)[1].str()), std::string::npos) << (*it)[1];
    EXPECT_GE(statuses, 4);
    for (const char* statement :
         {"tolvekc.exe", "ИМЯ.tolvek.unfinished-XXXXXX", "ключ=значение", "stderr", "stdout"})
        EXPECT_NE(page.find(statement), std::string::npos) << statement;
}

// The paragraph of the page that holds `text`.
std::string ParagraphWith(const std::string& page, const std::string& text) {
    const std::size_t at = page.find(text);
    if (at == std::string::npos) return {};
    const std::size_t start = page.rfind("<p>", at);
    return page.substr(start, page.find("</p>", at) - start);
}

// The sources of each format this build reads whose encoding can be the format's own (a
// dictd with its UTF-8 entry, a DSL with a byte-order mark), opened as a compile opens them:
// each one whose log line says so is named where the page quotes that line, with the log's
// title for the format. XDXF is told by its root element, after the XML declaration that
// real files start with.
TEST(HelpPage, NamesEveryFormatThatFixesItsEncoding) {
    const std::string page = test::ReadFile(HELP_PAGE);
    test::TempDir dir;
    test::StarDictFiles stardict;
    stardict.entries = {{"w", "d"}};
    const std::vector<std::filesystem::path> sources = {
        test::WriteStarDict(dir.path(), "s", stardict),
        test::WriteDictd(dir.path(), "d", {{{"00-database-utf8"}, "\n"}, {{"w"}, "d"}}),
        dir / "c.dsl",
        dir / "x.dat",
        dir / "t.tab",
    };
    test::WriteFile(dir / "c.dsl", "\xEF\xBB\xBF#NAME \"c\"\n\nw\n\td\n");
    test::WriteFile(dir / "x.dat",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xdxf lang_from=\"RUS\">"
                    "<ar><k>w</k>d</ar></xdxf>\n");
    test::WriteFile(dir / "t.tab", "w\td\n");
    int fixed = 0;
    std::string phrase;
    for (const auto& path : sources) {
        CompileRequest request;
        request.sourcePath = PathToUtf8(path);
        SourceFormat format;
        const std::unique_ptr<EntrySource> source = MakeEntrySource(request, format);
        ASSERT_TRUE(source->Open()) << path;
        const SourceDescription description = source->Description();
        source->Close();
        const std::string note = logtext::SourceFormatNote(description, SourceEncoding::Utf8, 0);
        if (!description.encodingFixed) continue;
        ++fixed;
        // "Формат источника: TITLE, кодировка ENCODING (её задаёт формат, …)."
        const std::size_t titleStart = note.find(": ") + 2;
        const std::string title = note.substr(titleStart, note.find(", ") - titleStart);
        phrase = note.substr(note.find('(') + 1, note.rfind(')') - note.find('(') - 1);
        const std::string paragraph = ParagraphWith(page, phrase);
        ASSERT_FALSE(paragraph.empty()) << phrase;
        EXPECT_NE(paragraph.find(title), std::string::npos) << title << "\n" << paragraph;
    }
    EXPECT_EQ(fixed, 4);
    EXPECT_EQ(page.find("начинается с <code>&lt;xdxf"), std::string::npos);
    EXPECT_NE(ParagraphWith(page, "XDXF").find("&lt;?xml"), std::string::npos);
}

// The readme in the Windows package names every format a source may have and every command of
// tolvekc.exe, so that a user who reads only it knows that they are there.
TEST(HelpPage, WindowsReadmeNamesTheFormatsAndTheCommands) {
    const std::string readme = test::ReadFile(WINDOWS_README);
    for (const char* name : {"StarDict", "dictd", "DSL", "XDXF", "табуляци", "--check", "--convert",
                             "--info", "--lookup", "--export", "--properties", "help\\help.html"})
        EXPECT_NE(readme.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace tolvek
