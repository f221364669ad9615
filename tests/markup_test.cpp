#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/markup_pango.h"
#include "formats/markup_plain.h"
#include "formats/one_line.h"

namespace tolvek {
namespace {

struct MarkupCase {
    const char* name;
    std::string input;
    std::string html;
};

TEST(PlainTextToHtml, EscapesAndBreaksLines) {
    const std::vector<MarkupCase> cases = {
        {"plain", "a cat", "a cat"},
        {"markup characters", "a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
        {"an entity is text too", "&amp;", "&amp;amp;"},
        {"quotes are the compile's", "say \"hi\" 'there'", "say \"hi\" 'there'"},
        {"LF", "one\ntwo", "one<br>two"},
        {"CR LF is one break", "one\r\ntwo", "one<br>two"},
        {"lone CR", "one\rtwo", "one<br>two"},
        {"LF CR is two", "one\n\rtwo", "one<br><br>two"},
        {"a break at the end stays", "one\n", "one<br>"},
        {"spaces HTML would fold", "a  b   c", "a &nbsp;b &nbsp;&nbsp;c"},
        {"indentation", "w\n   1. x", "w<br>&nbsp;&nbsp;&nbsp;1. x"},
        {"Cyrillic and tabs untouched", "кот\tкошка", "кот\tкошка"},
        {"empty", "", ""},
        // A Ctrl-Z would end the three-line source the definition is converted into.
        {"control characters but TAB go",
         "a\x1A\tb\x7F\x01"
         "c",
         "a\tbc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextToHtml(c.input), c.html) << c.name;
    EXPECT_EQ(PlainTextToHtml(WithoutTrailingLineEnds("a\nb\r\n\n")), "a<br>b");
}

TEST(PlainTextToHtml, WhatNeedsMoreThanACopyAtEveryPlaceOfALongText) {
    // Long runs are looked at many bytes at a time: each case at every offset within them.
    const std::string after(40, 'b');
    for (std::size_t at = 0; at < 40; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a');
        const std::string firstBlank = at == 0 ? "&nbsp;" : " ";
        EXPECT_EQ(PlainTextToHtml(before + "  " + after), before + firstBlank + "&nbsp;" + after);
        EXPECT_EQ(PlainTextToHtml(before + " \t " + after), before + firstBlank + "\t " + after);
        EXPECT_EQ(PlainTextToHtml(before + ">\n \x01" + after), before + "&gt;<br>&nbsp;" + after);
        EXPECT_EQ(PlainTextToHtml(before + "\n " + after), before + "<br>&nbsp;" + after);
        EXPECT_EQ(PlainTextToHtml(before + "\r\n\x7F " + after), before + "<br>&nbsp;" + after);
    }
}

TEST(WordOnOneLine, BreaksAndTabsBecomeSpaces) {
    std::string word;
    AppendWordOnOneLine("a\tb\r\nc\x1A", word);
    EXPECT_EQ(word, "a b  c");
}

TEST(HtmlOnOneLine, LineEndsAreBlanks) {
    const std::vector<MarkupCase> cases = {
        {"HTML stays", "<b>a</b> &amp; <br>", "<b>a</b> &amp; <br>"},
        {"line ends of every kind", "<p>\r\none\ntwo\rthree</p>\n", "<p> one two three</p> "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlOnOneLine(c.input), c.html) << c.name;
}

TEST(PangoToHtml, TagsSpansAndEntities) {
    const std::vector<MarkupCase> cases = {
        {"HTML's own tags", "<b>b</b><i>i</i><u>u</u><s>s</s><tt>t</tt>",
         "<b>b</b><i>i</i><u>u</u><s>s</s><tt>t</tt>"},
        {"sizes and scripts", "x<sub>2</sub>y<sup>3</sup><big>B</big><small>s</small>",
         "x<sub>2</sub>y<sup>3</sup><big>B</big><small>s</small>"},
        {"the markup root", "<markup>a</markup>", "a"},
        {"colour", "<span foreground=\"#FF0000\">red</span>", "<font color='#FF0000'>red</font>"},
        {"colour by name, single quotes", "<span color='blue'>b</span>",
         "<font color='blue'>b</font>"},
        {"sixteen bits a channel", "<span fgcolor=\"#ffff00000000\">r</span>",
         "<font color='#ff0000'>r</font>"},
        {"a colour that could break out is dropped",
         "<span foreground=\"red' onclick='x\">t</span>", "t"},
        {"weight, style, underline, strikethrough",
         "<span weight=\"bold\" style=\"italic\" underline=\"single\" "
         "strikethrough=\"true\">x</span>",
         "<b><i><u><s>x</s></u></i></b>"},
        {"numeric weight", "<span weight=\"700\">x</span><span weight=\"400\">y</span>",
         "<b>x</b>y"},
        {"normal values add nothing",
         "<span style=\"normal\" underline=\"none\" strikethrough=\"false\">x</span>", "x"},
        {"size keywords", "<span size=\"x-large\">L</span><span size=\"smaller\">s</span>",
         "<font size='5'>L</font><small>s</small>"},
        {"size in points and Pango units",
         "<span size=\"20pt\">a</span><span size=\"8192\">b</span><span size=\"12pt\">c</span>",
         "<font size='6'>a</font><font size='1'>b</font>c"},
        {"background and family", "<span background=\"yellow\" font_family=\"Serif\">x</span>",
         "<span style='background-color:yellow'><font face='Serif'>x</font></span>"},
        {"a family over lines is dropped: a definition is one line",
         "<span font_family=\"Se\nrif\">x</span>", "x"},
        {"a font description",
         "<span font_desc=\"Serif Bold Italic 20\">x</span><span font=\"Sans 9\">y</span>",
         "<b><i><font face='Serif' size='6'>x</font></i></b><font face='Sans' size='2'>y</font>"},
        {"nested spans close in order",
         "<span foreground=\"red\">a<span weight=\"bold\">b</span>c</span>",
         "<font color='red'>a<b>b</b>c</font>"},
        {"entities", "&lt;tag&gt; &amp; &quot;q&quot; &apos;a&apos;",
         "&lt;tag&gt; &amp; \"q\" 'a'"},
        {"numeric references", "&#233;&#x44F;&#60;&#10;x", "éя&lt;<br>x"},
        {"HTML's named entities stay", "a&nbsp;b", "a&nbsp;b"},
        {"a bare ampersand is text", "AT&T & co", "AT&amp;T &amp; co"},
        {"a reference to nothing is text", "&#0; &#xD800; &#99999999;",
         "&amp;#0; &amp;#xD800; &amp;#99999999;"},
        {"a '<' of the text", "a < b, c<d", "a &lt; b, c&lt;d"},
        {"a tag Pango does not know is text", "<k>word</k>", "&lt;k&gt;word&lt;/k&gt;"},
        {"line ends", "one\ntwo\r\nthree", "one<br>two<br>three"},
        {"tags left open are closed", "<b>bold <i>both", "<b>bold <i>both</i></b>"},
        {"a close tag closing nothing is dropped", "a</b>b", "ab"},
        // As every format's tags are balanced: the look of "3" is the italics still open.
        {"crossed tags are closed and opened again", "<b>1<i>2</b>3</i>",
         "<b>1<i>2</i></b><i>3</i>"},
        {"spaces kept", "a  b", "a &nbsp;b"},
        {"blanks that begin a line", "  a\n  b", "&nbsp;&nbsp;a<br>&nbsp;&nbsp;b"},
        {"a blank after a tag is the text's", "a <b> b</b>  c", "a <b> b</b> &nbsp;c"},
        {"a blank after markup that begins a line", "a\n<b> b</b>\n</i> c",
         "a<br><b> b</b><br>&nbsp;c"},
        {"a blank after a reference", "&#10; x&amp; y", "<br>&nbsp;x&amp; y"},
        {"a '<' or '&' of the text between blanks", "a  <  & b", "a &nbsp;&lt; &nbsp;&amp; b"},
        {"Cyrillic", "<b>кот</b> — кошка", "<b>кот</b> — кошка"},
        // Not Pango's, but StarDict's 'g' articles write it.
        {"a picture is a media reference", "a<img src=\"p/a.png\"/> b", "a<5>p/a.png</5> b"},
        {"a picture on the web is text", "<img src='http://x/a.png'>",
         "&lt;img src='http://x/a.png'&gt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PangoToHtml(c.input), c.html) << c.name;
}

TEST(KeepOnOneLine, WhatLeavesAFormatFitsOneLineOfASource) {
    const std::vector<MarkupCase> cases = {
        {"nothing to do", "<b>кот</b>\tx", "<b>кот</b>\tx"},
        {"LF, CR LF and a lone CR are one blank each", "a\nb\r\nc\rd", "a b c d"},
        {"Ctrl-Z and NUL go",
         std::string("a\x1A"
                     "b\0c",
                     5),
         "abc"},
        {"an ill-formed sequence is U+FFFD",
         "a\xFF"
         "b\xE2\x82",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"both at once", "\xC0\n", "\xEF\xBF\xBD "},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.input;
        KeepOnOneLine(text);
        EXPECT_EQ(text, c.html) << c.name;
    }
}

}  // namespace
}  // namespace tolvek
