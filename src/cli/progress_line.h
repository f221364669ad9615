#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tolvek {

// The text that draws a one-line progress display in place and clears it again: a carriage
// return, the line, and then ESC [K where the terminal takes it, or else spaces over whatever
// the last draw left. A line never reaches the width it would wrap at.
class ProgressLine {
  public:
    explicit ProgressLine(ProgressLineStyle style) : style_(style) {}

    // The characters a line may have (no limit where the width is unknown).
    std::size_t Room() const;
    // The terminal is `columns` wide now (0: not known); the next draw keeps to it.
    void Fit(int columns) { style_.columns = columns; }
    // Draws `text` (UTF-8, one column a character), cut to Room().
    std::string Draw(std::string_view text);
    // Clears what was drawn; nothing when nothing is shown.
    std::string Clear();
    // Clears a line of any length this style may have drawn: for a message from another
    // thread, which does not know what is shown.
    static std::string ClearAny(ProgressLineStyle style);

  private:
    // The characters a redraw or a clear covers with spaces.
    std::size_t Covered() const;

    ProgressLineStyle style_;
    std::size_t shown_ = 0;
    bool drawn_ = false;
};

// The number of characters (code points) of UTF-8 text.
std::size_t Characters(std::string_view text);

}  // namespace tolvek
