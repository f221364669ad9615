#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_pieces.h"
#include "formats/xdxf_reader.h"

namespace tolvek {
namespace {

struct Read {
    XdxfInfo info;
    std::vector<std::string> items;  // "word@line: definition" or "!line:offset: text"
};

Read ReadXdxf(const std::string& xml, std::size_t piece = 1 << 16) {
    test::BytePieces bytes(xml, piece);
    XdxfReader reader(bytes);
    Read read;
    read.info = reader.ReadInfo();
    XdxfEntry entry;
    XdxfProblem problem;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == XdxfReader::Step::End) break;
        if (step == XdxfReader::Step::Entry)
            read.items.push_back(entry.word + "@" + std::to_string(entry.line) + ": " +
                                 entry.definition);
        else
            read.items.push_back(std::string(problem.fatal ? "!!" : "!")
                                     .append(std::to_string(problem.line))
                                     .append(":")
                                     .append(std::to_string(problem.offset))
                                     .append(": ")
                                     .append(problem.text));
    }
    return read;
}

// One article of a visual dictionary, for the markup table.
std::string Definition(const std::string& article, const char* format = "visual") {
    const Read read = ReadXdxf(std::string("<xdxf format=\"") + format + "\"><ar><k>w</k>" +
                               article + "</ar></xdxf>");
    if (read.items.size() != 1) return std::to_string(read.items.size()) + " items";
    return read.items[0].substr(read.items[0].find(": ") + 2);
}

TEST(XdxfReader, ArticleMarkupToHtml) {
    struct Case {
        const char* name;
        std::string article;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"text after the key", "\n  a cat\n", "a cat"},
        {"HTML's own tags", "<b>b</b> <i>i</i> <u>u</u> x<sub>2</sub> y<sup>3</sup>",
         "<b>b</b> <i>i</i> <u>u</u> x<sub>2</sub> y<sup>3</sup>"},
        {"colour", "<c c=\"#FF0000\">red</c> <c c=\"blue\">b</c> <c>g</c> <c c=\"00ff00\">o</c>",
         "<font color='#FF0000'>red</font> <font color='blue'>b</font> <font "
         "color='green'>g</font> <font color='#00ff00'>o</font>"},
        {"labels, translations, examples", "<abr>n.</abr> <dtrn>дом</dtrn> <ex>at home</ex>",
         "<i><font color='green'>n.</font></i> <b>дом</b> <font color='gray'>at home</font>"},
        {"logical tags keep their text",
         "[<tr>ho:um</tr>] <gr>n.</gr> <co>c</co> <kref>home</kref>", "[ho:um] n. c home"},
        {"media by location or by content",
         "<rref lctn=\"sounds/home.ogg\"/> <rref> pics/home.png </rref>",
         "<5>sounds/home.ogg</5> <5>pics/home.png</5>"},
        {"a media name no file can have is text",
         "<rref lctn=\"a&lt;b&gt;.ogg\"/><rref>&lt;i&gt;</rref>", "a&lt;b&gt;.ogg&lt;i&gt;"},
        {"a line end in a media name stays on the definition's one line",
         "<rref>a&#13;b.ogg</rref>", "a<br>b.ogg"},
        {"line ends and spaces of a visual article", "1) one\n2)  two", "1) one<br>2) &nbsp;two"},
        {"<br/>", "a<br/>b", "a<br>b"},
        {"entities", "&lt;&amp;&gt; &quot;q&quot; &#233; &#x44F; a&nbsp;b",
         "&lt;&amp;&gt; \"q\" é я a&nbsp;b"},
        {"CDATA is text", "<![CDATA[a <b> & c]]>", "a &lt;b&gt; &amp; c"},
        {"comments and instructions are dropped", "a<!-- note -->b<?pi x?>c", "abc"},
        {"an unknown element keeps its text", "<foo x=\"1\">bar</foo>", "bar"},
        {"blockquote", "<blockquote>q</blockquote>", "<blockquote>q</blockquote>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Definition(c.article), c.html) << c.name;

    // A logical article: line ends are blanks, definitions are blocks, nested ones indented.
    EXPECT_EQ(Definition("\n <def>\n  <gr>n.</gr>\n  <def><deftext>one\n place</deftext></def>\n"
                         "  <def><deftext>two</deftext></def>\n </def>\n",
                         "logical"),
              "<div>n.<div style='margin-left:1em'>one place</div><div "
              "style='margin-left:1em'>two</div></div>");
}

TEST(XdxfReader, InfoKeysAndStreaming) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE xdxf SYSTEM \"xdxf_strict.dtd\">\n"
        "<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"visual\">\n"
        "<meta_info><title>Cats</title><full_title>Cats &amp; Dogs</full_title>\n"
        "<authors><author role=\"x\">Ann</author><author>Bob</author></authors>\n"
        "<description>Line one<br/>line two</description>\n"
        "<abbreviations><abbr_def><abbr_k>n.</abbr_k><abbr_v>noun</abbr_v></abbr_def>"
        "</abbreviations></meta_info>\n"
        "<lexicon>\n"
        "<ar><k>cat</k>\nкошка</ar>\n"
        "<ar><k>disc</k>\n<k>disk</k>\nдиск</ar>\n"
        "<ar><k><opt>The </opt>United States</k> США</ar>\n"
        "<ar><k>CO<sub>2</sub></k> газ</ar>\n"
        "</lexicon>\n"
        "</xdxf>\n";
    const std::vector<std::string> expected = {
        "cat@9: кошка",
        "disc@11: <b>disc</b>, <b>disk</b><br>диск",
        "disk@12: <b>disc</b>, <b>disk</b><br>диск",
        "United States@14: <b>The United States</b><br>США",
        "CO2@15: газ",
    };
    // Every piece size cuts tags, references and UTF-8 sequences somewhere.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, xml.size()}) {
        const Read read = ReadXdxf(xml, piece);
        EXPECT_EQ(read.info.fullName, "Cats & Dogs") << piece;
        EXPECT_EQ(read.info.title, "Cats") << piece;
        EXPECT_EQ(read.info.authors, "Ann, Bob") << piece;
        EXPECT_EQ(read.info.description, "Line one\nline two") << piece;
        EXPECT_EQ(read.info.langFrom, "ENG") << piece;
        EXPECT_EQ(read.info.langTo, "RUS") << piece;
        EXPECT_EQ(read.items, expected) << piece;
    }
    // The older layout: <full_name> and articles straight under the root.
    const Read old = ReadXdxf(
        "<xdxf lang_from=\"ENG\" lang_to=\"ENG\" format=\"visual\">"
        "<full_name>Webster</full_name><description>1913</description>"
        "<ar><k>home</k>\n<rref start=\"0\">w.ogg</rref> dwelling</ar></xdxf>");
    EXPECT_EQ(old.info.fullName, "Webster");
    EXPECT_EQ(old.info.description, "1913");
    EXPECT_EQ(old.items, std::vector<std::string>{"home@1: <5>w.ogg</5> dwelling"});
}

TEST(XdxfReader, MalformedXmlSaysWhere) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"a close tag that does not match",
         "<xdxf>\n<ar><k>a</k>x</ar>\n<ar><k>b</k>\n<b>y</i></ar></xdxf>",
         {"a@2: x", "!!4:43: XML: закрывающий тег </i> там, где ждали </b>"}},
        {"the end inside an element",
         "<xdxf><ar><k>a</k>x</ar><ar>",
         {"a@1: x", "!!1:28: XML: файл кончился, а элемент <ar> не закрыт"}},
        {"the end inside a tag",
         "<xdxf><ar><k a=\"1",
         {"!!1:10: XML: файл кончился внутри тега «<k a=\"1»"}},
        {"a tag that is none",
         "<xdxf>\n<ar><k>a</k>1 < 2</ar></xdxf>",
         {"!!2:21: XML: не разобран тег «< 2</ar>»"}},
        {"the end inside a comment",
         "<xdxf><!-- x",
         {"!!1:6: XML: файл кончился внутри комментария «<!--»"}},
        {"not XDXF",
         "<?xml version=\"1.0\"?><html><body/></html>",
         {"!!1:21: это не XDXF: первый элемент — <html>, а не <xdxf>"}},
        {"no root at all", "just text", {"!!1:9: это не XDXF: в файле нет элемента <xdxf>"}},
        {"an article without a key goes on",
         "<xdxf>\n<ar>orphan</ar>\n<ar><k>b</k>y</ar></xdxf>",
         {"!2:7: статья без ключа <k>: пропущена", "b@3: y"}},
        {"a close tag with nothing open",
         "</xdxf>",
         {"!!1:0: XML: закрывающий тег </xdxf> без открывающего"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadXdxf(c.xml).items, c.items) << c.name;
}

// What a real dictionary's articles showed wrong: an example run into its translation, a key
// given twice, breaks between the keys.
TEST(XdxfReader, ExamplesKeysAndBreaksBetweenThem) {
    const struct {
        const char* name;
        std::string xml;
        std::vector<std::string> items;
    } cases[] = {
        {"an example and its translation are parted",
         "<xdxf><ar><k>cat</k><ex><ex_orig>кошка спит</ex_orig><ex_tran>the cat "
         "sleeps</ex_tran></ex></ar></xdxf>",
         {"cat@1: <font color='gray'>кошка спит — the cat sleeps</font>"}},
        {"blanks between them are the one separator",
         "<xdxf><ar><k>cat</k><ex><ex_orig>a</ex_orig>\n <ex_tran>b</ex_tran></ex></ar></xdxf>",
         {"cat@1: <font color='gray'>a — b</font>"}},
        {"text of their own between them stays",
         "<xdxf><ar><k>cat</k><ex><ex_orig>a</ex_orig> = <ex_tran>b</ex_tran></ex></ar></xdxf>",
         {"cat@1: <font color='gray'>a = b</font>"}},
        {"a key given twice is one entry",
         "<xdxf><ar><k>dog</k>\n<k>dog</k>\n<k> dog </k>пёс</ar></xdxf>",
         {"dog@1: пёс"}},
        {"a twice-given key among others is shown once",
         "<xdxf><ar><k>a</k><k>b</k><k>a</k>x</ar></xdxf>",
         {"a@1: <b>a</b>, <b>b</b><br>x", "b@1: <b>a</b>, <b>b</b><br>x"}},
        {"breaks between and after the keys show nothing",
         "<xdxf><ar><k>cat</k><br/>\n<k>kitty</k><br/><br/>\nкот<br/>кошка</ar></xdxf>",
         {"cat@1: <b>cat</b>, <b>kitty</b><br>кот<br>кошка",
          "kitty@2: <b>cat</b>, <b>kitty</b><br>кот<br>кошка"}},
        {"a logical article too",
         "<xdxf format=\"logical\"><ar><k>cat</k><br/><def>кот</def></ar></xdxf>",
         {"cat@1: <div>кот</div>"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadXdxf(c.xml).items, c.items) << c.name;
}

// StarDict's 'x' articles: the markup of one article without the file around it.
TEST(XdxfArticleToHtml, OneArticleWithoutItsFile) {
    struct Case {
        const char* name;
        std::string article;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"a key and its article", "<k>home</k>\n[<tr>ho:um</tr>] <abr>n.</abr> дом",
         "[ho:um] <i><font color='green'>n.</font></i> дом"},
        {"no key at all", "just <b>text</b>", "just <b>text</b>"},
        {"a key with an optional part is shown", "<k><opt>the </opt>cat</k> кошка",
         "<b>the cat</b><br>кошка"},
        {"media", "<rref>a.wav</rref>", "<5>a.wav</5>"},
        {"not well-formed: plain text", "a <b>b</i> c\n", "a &lt;b&gt;b&lt;/i&gt; c<br>"},
        {"an article that would close the wrapping", "x</ar><ar>y", "x&lt;/ar&gt;&lt;ar&gt;y"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdxfArticleToHtml(c.article), c.html) << c.name;

    // With the entry's word known: a key that says something else is shown, the word's own not.
    EXPECT_EQ(XdxfArticleToHtml("<k>home</k> дом", "home"), "дом");
    EXPECT_EQ(XdxfArticleToHtml("<k>home</k> дом", "house"), "<b>home</b><br>дом");
    EXPECT_EQ(XdxfArticleToHtml("<k>a</k><k>b</k> x", "a"), "<b>a</b>, <b>b</b><br>x");
}

}  // namespace
}  // namespace tolvek
