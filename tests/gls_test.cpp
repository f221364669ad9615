// Babylon source text (.gls) compiled by the run, read back with SQLite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile/compilation_run.h"
#include "formats/source_format.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::TempDir;
using test::WriteFile;
using Texts = std::vector<std::string>;

TEST(GlsFormat, HeadersAlternatesAndDefinitionsInTheirEncoding) {
    struct Case {
        const char* name;
        std::string text;
        SourceEncoding encoding;
        int codePage;
    };
    const std::string body =
        "### Glossary title:Test GLS\r\n"
        "### Author:A. Author\r\n"
        "### Description:About it\r\n"
        "### Source language:English\r\n"
        "\r\n"
        "### Glossary section:\r\n"
        "cat|kitty|cat\r\n"
        "<b>кошка</b><br>pet <img src=\"c.png\">\r\n"
        "\r\n"
        "\r\n"
        "dog\r\n"
        "собака\r\n";
    const Case cases[] = {
        {"UTF-8 with its mark, whatever was chosen", "\xEF\xBB\xBF" + body, SourceEncoding::Ansi,
         1251},
        {"UTF-8 chosen", body, SourceEncoding::Utf8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "g.gls", c.text);
        CompileRequest request;
        request.sourcePath = (dir / "g.gls").string();
        request.encoding = c.encoding;
        request.codePage = c.codePage;
        fs::create_directories(dir / "out");
        test::RecordingSink sink;
        const RunOutcome outcome = CompilationRun(sink, [] {
                                       return LocalDateTime{2020, 1, 2, 3, 4, 5, 0};
                                   }).Run(request, {dir / "out", {}});
        ASSERT_TRUE(outcome.completed);
        Texts words, definitions;
        for (const auto& row : Query(outcome.file, "SELECT word FROM words ORDER BY rowid"))
            words.push_back(row[0]);
        for (const auto& row :
             Query(outcome.file, "SELECT description FROM descriptions ORDER BY rowid"))
            definitions.push_back(row[0]);
        EXPECT_EQ(words, (Texts{"CAT", "KITTY", "DOG"}));
        EXPECT_EQ(definitions, (Texts{"<b>кошка</b><br>pet <5>c.png</5>",
                                      "<b>кошка</b><br>pet <5>c.png</5>", "собака"}));
        EXPECT_EQ(Query(outcome.file,
                        "SELECT author_name, full_caption, dictionary_about FROM properties"),
                  (std::vector<Texts>{{"A. Author", "Test GLS", "About it"}}));
    }
}

TEST(GlsFormat, FoundByItsFirstHeader) {
    TempDir dir;
    WriteFile(dir / "glossary.txt", "### Glossary title:X\nw\nd\n");
    EXPECT_EQ(DetectSourceFormat((dir / "glossary.txt").string()), SourceFormat::Gls);
}

}  // namespace
}  // namespace tolvek
