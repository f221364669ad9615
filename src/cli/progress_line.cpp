#include "cli/progress_line.h"

#include <algorithm>
#include <limits>

namespace tolvek {
namespace {

constexpr std::string_view kEraseToEnd = "\x1b[K";

bool Continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The first `count` characters of `text`.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; end < text.size() && n < count; ++n)
        do
            ++end;
        while (end < text.size() && Continues(text[end]));
    return text.substr(0, end);
}

}  // namespace

std::size_t Characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if (!Continues(c)) ++n;
    return n;
}

std::size_t ProgressLine::Room() const {
    // The last column is left free: a console moves to the next line once it is written.
    if (style_.columns <= 1) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(style_.columns - 1);
}

std::size_t ProgressLine::Covered() const {
    // After the console narrowed, spaces past its new width would wrap onto a line of their
    // own.
    return std::min(shown_, Room());
}

std::string ProgressLine::Draw(std::string_view text) {
    const std::string_view fitted = FirstCharacters(text, Room());
    const std::size_t length = Characters(fitted);
    std::string out = "\r";
    out.append(fitted);
    if (style_.erasesToEnd)
        out.append(kEraseToEnd);
    else if (length < Covered())
        out.append(Covered() - length, ' ');
    shown_ = length;
    drawn_ = true;
    return out;
}

std::string ProgressLine::Clear() {
    if (!drawn_) return {};
    std::string out = "\r";
    if (style_.erasesToEnd)
        out.append(kEraseToEnd);
    else
        out.append(Covered(), ' ').append("\r");
    shown_ = 0;
    drawn_ = false;
    return out;
}

std::string ProgressLine::ClearAny(ProgressLineStyle style) {
    if (!style.drawn) return {};
    if (style.erasesToEnd) return std::string("\r").append(kEraseToEnd);
    ProgressLine line(style);
    line.drawn_ = true;
    line.shown_ = style.columns > 1 ? static_cast<std::size_t>(style.columns - 1) : 0;
    return line.Clear();
}

}  // namespace tolvek
