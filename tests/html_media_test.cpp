// An MDX article's pictures and sound links as the compile's media references, and the names
// its resources are looked up by.
#include <gtest/gtest.h>

#include <string>

#include "formats/html_media.h"

namespace tolvek {
namespace {

std::string WithMedia(std::string_view html) {
    std::string out;
    AppendHtmlWithMedia(html, out);
    return out;
}

TEST(HtmlMedia, PicturesAndSoundsBecomeReferencesAndTheRestStays) {
    struct Case {
        const char* html;
        const char* expected;
    };
    const Case cases[] = {
        {"a <img src=\"pic/cat.png\"> b", "a <5>pic/cat.png</5> b"},
        {"<IMG class=x SRC='/a.jpg' />", "<5>/a.jpg</5>"},
        {"<img src=plain.gif>", "<5>plain.gif</5>"},
        {"<a href=\"sound://cat.mp3\"><img src=\"speaker.png\"></a> cat",
         "<5>speaker.png</5><5>cat.mp3</5> cat"},
        {"<a href=\"sound://x.wav\">say</a>", "say<5>x.wav</5>"},
        {"<a href=\"sound://open.wav\">never closed", "never closed<5>open.wav</5>"},
        {"<img src=\"http://example.com/a.png\"><img src=\"data:image/png;base64,AA\">",
         "<img src=\"http://example.com/a.png\"><img src=\"data:image/png;base64,AA\">"},
        {"<a href=\"entry://dog\">dog</a> <a href=\"x.html\">x</a>",
         "<a href=\"entry://dog\">dog</a> <a href=\"x.html\">x</a>"},
        {"<img alt=\"no source\">", "<img alt=\"no source\">"},
        {"<img src=\"\">", "<img src=\"\">"},
        {"text < without a tag", "text < without a tag"},
        // A tag runs to the next '>': a picture inside another tag's attribute, or after a '<'
        // that no '>' closed, is part of that tag; other tags around one leave it as it is.
        {"<b title=\"<img src=c.png>\">t", "<b title=\"<img src=c.png>\">t"},
        {"a < b <img src=p.png>", "a < b <img src=p.png>"},
        {"a > b <img src=p.png>", "a > b <5>p.png</5>"},
        {"<I>x</I><a href=\"sound://s.wav\">say</A> <ab>", "<I>x</I>say<5>s.wav</5> <ab>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithMedia(c.html), c.expected) << c.html;
}

TEST(HtmlMedia, AFolderGoesBeforeEachName) {
    std::string out;
    AppendHtmlWithMedia("<img src=\"a.png\"><a href=\"sound://b.wav\">b</a>", out, "res/");
    EXPECT_EQ(out, "<5>res/a.png</5>b<5>res/b.wav</5>");
}

TEST(HtmlMedia, ResourceKeysIgnoreSeparatorsAndCase) {
    EXPECT_EQ(MdictResourceKey("img/Cat.PNG"), "\\img\\cat.png");
    EXPECT_EQ(MdictResourceKey("/img/cat.png"), MdictResourceKey("\\IMG\\cat.png"));
    EXPECT_EQ(MdictResourceKey("кот.wav"), "\\кот.wav");
}

}  // namespace
}  // namespace tolvek
