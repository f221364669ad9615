// The progress line's redraws: ESC [K on a terminal that takes it, spaces over the last draw
// on a console that does not, and never as wide as the console.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

constexpr ProgressLineStyle kTerminal{true, true, 0};
constexpr ProgressLineStyle kConsole10{true, false, 10};

TEST(ProgressLine, DrawsAndClears) {
    struct Case {
        ProgressLineStyle style;
        const char* text;
        std::string drawn;
    };
    // Each case draws after the one before it, on the same line.
    const Case terminal[] = {
        {kTerminal, "абвгд", "\rабвгд\x1b[K"},
        {kTerminal, "аб", "\rаб\x1b[K"},
        {kTerminal, "0123456789ABCDEF", "\r0123456789ABCDEF\x1b[K"},
    };
    const Case console[] = {
        {kConsole10, "абвгд", "\rабвгд"},
        {kConsole10, "аб", "\rаб   "},                // the three letters the last draw left
        {kConsole10, "0123456789AB", "\r012345678"},  // the tenth column would wrap
        {kConsole10, "ж", "\rж        "},
    };
    ProgressLine onTerminal(kTerminal);
    for (const Case& c : terminal)
        EXPECT_EQ(onTerminal.Draw(c.text), c.drawn) << c.text;
    EXPECT_EQ(onTerminal.Clear(), "\r\x1b[K");
    EXPECT_EQ(onTerminal.Clear(), "");

    ProgressLine onConsole(kConsole10);
    EXPECT_EQ(onConsole.Clear(), "");
    for (const Case& c : console)
        EXPECT_EQ(onConsole.Draw(c.text), c.drawn) << c.text;
    EXPECT_EQ(onConsole.Draw("ab"), "\rab");
    EXPECT_EQ(onConsole.Clear(), "\r  \r");
    EXPECT_EQ(onConsole.Clear(), "");
    EXPECT_EQ(onConsole.Draw("abc"), "\rabc");
}

// A message from another thread clears whatever line may be shown.
TEST(ProgressLine, ClearsALineItDidNotDraw) {
    EXPECT_EQ(ProgressLine::ClearAny(kTerminal), "\r\x1b[K");
    EXPECT_EQ(ProgressLine::ClearAny(kConsole10), std::string("\r").append(9, ' ').append("\r"));
    EXPECT_EQ(ProgressLine::ClearAny(ProgressLineStyle{}), "");
}

}  // namespace
}  // namespace tolvek
