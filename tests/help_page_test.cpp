// The help page the windows open quotes the program's own log lines, those of each platform,
// describes tolvekc with every option its --help lists, and names every format whose encoding
// the log says is the format's own. The Windows package's readme names the formats and the
// commands too.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "compile/log_texts.h"
#include "dictfile/dictionary_file_name.h"
#include "formats/format_table.h"
#include "platform/ansi_code_page.h"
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
    // What --from takes, as the table names the formats.
    for (const FormatRow& row : Formats())
        EXPECT_NE(page.find("<code>" + std::string(row.name) + "</code>"), std::string::npos)
            << row.name;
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

// Every format of the table that can read in an encoding of its own (always or where the file
// names one) is named, by the log's title for it, in the paragraph that quotes what the log
// then says; XDXF is told by its root element, after the XML declaration that real files
// start with.
TEST(HelpPage, NamesEveryFormatThatFixesItsEncoding) {
    const std::string page = test::ReadFile(HELP_PAGE);
    SourceDescription fixed;
    fixed.encodingFixed = true;
    // "Формат источника: TITLE, кодировка UTF-8 (её задаёт формат, …)."
    const std::string note = logtext::SourceFormatNote(fixed, SourceEncoding::Utf8, 0);
    const std::string phrase =
        note.substr(note.find('(') + 1, note.rfind(')') - note.find('(') - 1);
    const std::string paragraph = test::Flowed(ParagraphWith(page, phrase));
    ASSERT_FALSE(paragraph.empty()) << phrase;
    int named = 0;
    for (const FormatRow& row : Formats()) {
        if (row.encoding == EncodingRule::Chosen) continue;
        ++named;
        const std::string title(logtext::FormatTitle(row.id));
        EXPECT_NE(paragraph.find(title), std::string::npos) << title << "\n" << paragraph;
    }
    EXPECT_GE(named, 4);
    EXPECT_EQ(page.find("начинается с <code>&lt;xdxf"), std::string::npos);
    const std::size_t xdxf = page.find("<li>XDXF");
    ASSERT_NE(xdxf, std::string::npos);
    EXPECT_NE(page.substr(xdxf, page.find("</li>", xdxf) - xdxf).find("&lt;?xml"),
              std::string::npos);
}

// The readme in the Windows package names every format of the table by the ending of the file
// that names it, and every command of tolvekc.exe, so that a user who reads only it knows that
// they are there.
TEST(HelpPage, WindowsReadmeNamesTheFormatsAndTheCommands) {
    const std::string readme = test::ReadFile(WINDOWS_README);
    for (const FormatRow& row : Formats())
        for (const FilePart& part : row.files)
            if (part.namesFormat) {
                EXPECT_NE(readme.find(part.endings[0]), std::string::npos) << row.name;
            }
    for (const char* name : {"--check", "--convert", "--info", "--lookup", "--export",
                             "--properties", "help\\help.html"})
        EXPECT_NE(readme.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace tolvek
