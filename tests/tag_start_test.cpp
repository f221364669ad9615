// Finding the tags a pass looks for among an article's others, sixteen bytes at a time and in
// the tail one by one.
#include <gtest/gtest.h>

#include <string>

#include "formats/tag_start.h"

namespace tolvek {
namespace {

TEST(TagStart, FindsAnOpeningOrClosingTagOfEitherLetterInEitherCase) {
    struct Case {
        const char* tag;
        bool found;
    };
    const Case cases[] = {
        {"<img>", true}, {"<A href=x>", true}, {"</a>", true},    {"</I>", true},
        {"<b>", false},  {"</b>", false},      {"< a>", false},   {"<", false},
        {"</", false},   {"<//a>", false},     {"<\xC1>", false},
    };
    // Every place in the text, so that the tag starts, ends or straddles a 16-byte step and
    // the tail: the bytes after it are text that holds none.
    for (const Case& c : cases) {
        for (std::size_t at = 0; at < 40; ++at) {
            const std::string text =
                std::string(at, 'x') + "<b>" + c.tag + std::string(at % 7, 'y');
            const std::size_t expected = c.found ? at + 3 : std::string::npos;
            EXPECT_EQ(FindTagStart(text, 0, 'i', 'a'), expected) << c.tag << " at " << at;
            if (c.found) {
                EXPECT_EQ(FindTagStart(text, at + 4, 'i', 'a'), std::string::npos);
            }
        }
    }
}

TEST(TagStart, StartsWhereItIsAskedAndGivesTheFirstOfSeveral) {
    const std::string text = "<c1>" + std::string(20, '-') + "</C2>" + std::string(30, '-') + "<c3";
    EXPECT_EQ(FindTagStart(text, 0, 'c', 'c'), 0u);
    EXPECT_EQ(FindTagStart(text, 1, 'c', 'c'), 24u);
    EXPECT_EQ(FindTagStart(text, 25, 'c', 'c'), 59u);
    EXPECT_EQ(FindTagStart(text, 60, 'c', 'c'), std::string::npos);
    EXPECT_EQ(FindTagStart(text, text.size(), 'c', 'c'), std::string::npos);
}

}  // namespace
}  // namespace tolvek
