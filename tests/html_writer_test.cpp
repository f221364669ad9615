#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/html_writer.h"
#include "formats/media_markup.h"

namespace tolvek {
namespace {

// One policy for every format: a table of opens and closes and the HTML they give.
TEST(HtmlWriter, TagsAreBalancedWhateverTheOrder) {
    struct Step {
        char op;  // 'o' open, 'c' close, 't' text, 's' suspend and resume around a block edge
        const char* name;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::string html;
    } cases[] = {
        {"nested", {{'o', "b"}, {'o', "i"}, {'t', "x"}, {'c', "i"}, {'c', "b"}}, "<b><i>x</i></b>"},
        {"crossed: closed and opened again",
         {{'o', "b"}, {'o', "i"}, {'t', "x"}, {'c', "b"}, {'t', "y"}, {'c', "i"}},
         "<b><i>x</i></b><i>y</i>"},
        {"crossed over two",
         {{'o', "b"}, {'o', "i"}, {'o', "u"}, {'c', "b"}, {'t', "y"}},
         "<b><i><u></u></i></b><i><u>y</u></i>"},
        {"a close of nothing open writes nothing", {{'c', "b"}, {'t', "x"}}, "x"},
        {"the innermost of a name is closed",
         {{'o', "b"}, {'o', "b"}, {'t', "x"}, {'c', "b"}, {'t', "y"}},
         "<b><b>x</b>y</b>"},
        {"left open: closed at the end", {{'o', "b"}, {'o', "i"}, {'t', "x"}}, "<b><i>x</i></b>"},
        {"a block edge closes and reopens",
         {{'o', "b"}, {'t', "x"}, {'s', ""}, {'t', "y"}},
         "<b>x</b>|<b>y</b>"},
    };
    for (const auto& c : cases) {
        std::string out;
        HtmlWriter writer(out);
        for (const Step& step : c.steps) {
            switch (step.op) {
                case 'o':
                    writer.Open(step.name, {std::string("<") + step.name + ">",
                                            std::string("</") + step.name + ">"});
                    break;
                case 'c':
                    writer.Close(step.name);
                    break;
                case 't':
                    out += step.name;
                    break;
                case 's':
                    writer.Suspend();
                    out += "|";
                    writer.Resume();
                    break;
            }
        }
        writer.Finish();
        EXPECT_EQ(out, c.html) << c.name;
        EXPECT_FALSE(writer.AnyOpen()) << c.name;
    }
}

// A made-up card of thousands of open tags that its closes cross: the looks past the bound are
// not written, so the HTML grows with the card, not with its square, and stays balanced.
TEST(HtmlWriter, LooksPastTheBoundAreNotWritten) {
    constexpr int kTags = 20000;
    std::string out;
    HtmlWriter writer(out);
    const HtmlLook bold{"<b>", "</b>"};
    const HtmlLook italic{"<i>", "</i>"};
    for (int i = 0; i < kTags; ++i)
        writer.Open("b", bold);
    for (int i = 0; i < kTags; ++i)
        writer.Open("i", italic);
    for (int i = 0; i < kTags; ++i)
        writer.Close("b");
    writer.Finish();
    std::string opens, closes;
    for (std::size_t i = 0; i < kMostOpenLooks; ++i) {
        opens += "<b>";
        closes += "</b>";
    }
    EXPECT_EQ(out, opens + closes);
}

TEST(HtmlWriter, NamedLooks) {
    EXPECT_EQ(StyleLook(HtmlStyle::Label).open, "<i><font color='green'>");
    EXPECT_EQ(StyleLook(HtmlStyle::Label).close, "</font></i>");
    EXPECT_EQ(StyleLook(HtmlStyle::Example).open, "<font color='gray'>");
    EXPECT_EQ(StyleLook(HtmlStyle::Subscript).open, "<sub>");
    EXPECT_EQ(StyleLook(HtmlStyle::Superscript).close, "</sup>");
    EXPECT_EQ(ColourLook("").open, "<font color='green'>");
    EXPECT_EQ(ColourLook("#ABCDEF").open, "<font color='#ABCDEF'>");
    // No value reaches the attribute unless it is a colour.
    EXPECT_EQ(ColourLook("red' onclick='x").open, "<font color='green'>");
    EXPECT_EQ(IndentLook(0).open, "<div>");
    EXPECT_EQ(IndentLook(3).open, "<div style='margin-left:3em'>");
    std::string reference;
    AppendReference("a<b", reference);
    EXPECT_EQ(reference, "a&lt;b");
}

// What a format writes as a media reference, the compile reads back as the same name; a name
// it would not read back, or that would be markup or break the line, is written as text.
TEST(HtmlWriter, MediaReferencesReadBackByThePairingRule) {
    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"a.wav", "<5>a.wav</5>"},
        {"res/p q.png", "<5>res/p q.png</5>"},
        {"a&b.wav", "<5>a&b.wav</5>"},
        {"", ""},
        {"a</5>b", "a&lt;/5&gt;b"},
        {"<5>", "&lt;5&gt;"},
        {"a>b", "a&gt;b"},
        {"a\nb", "a<br>b"},
        {"a\rb", "a<br>b"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        const bool written = AppendMediaReference(c.name, out);
        EXPECT_EQ(out, std::string("x") + c.written) << c.name;
        std::string taken;
        std::string copy = out;
        const bool found = TakeMediaReference(copy, taken);
        EXPECT_EQ(found, written) << c.name;
        if (written) {
            EXPECT_EQ(taken, c.name);
        }
    }
}

}  // namespace
}  // namespace tolvek
