// Babylon source text (.gls) compiled by the run, read back with SQLite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiled_rows.h"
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
        request.encoding = c.encoding;
        request.codePage = c.codePage;
        const test::CompiledRows compiled = test::CompileRows(dir.path(), dir / "g.gls", request);
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.words, (Texts{"CAT", "KITTY", "DOG"}));
        EXPECT_EQ(compiled.definitions, (Texts{"<b>кошка</b><br>pet <5>c.png</5>",
                                               "<b>кошка</b><br>pet <5>c.png</5>", "собака"}));
        EXPECT_EQ((Texts{compiled.author, compiled.fullName, compiled.about}),
                  (Texts{"A. Author", "Test GLS", "About it"}));
    }
}

TEST(GlsFormat, FoundByItsFirstHeader) {
    TempDir dir;
    WriteFile(dir / "glossary.txt", "### Glossary title:X\nw\nd\n");
    EXPECT_EQ(DetectSourceFormat((dir / "glossary.txt").string()), SourceFormat::Gls);
}

}  // namespace
}  // namespace tolvek
