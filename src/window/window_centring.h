#pragma once

namespace tolvek::window {

// The left edge that centres a window of outer width `windowWidth` (frame included) across a
// screen `screenWidth` pixels wide. The division truncates toward zero and nothing bounds the
// result, so a window wider than the screen gets a negative left edge (-127 gives -63).
constexpr int CenteredLeft(int screenWidth, int windowWidth) {
    return (screenWidth - windowWidth) / 2;
}

}  // namespace tolvek::window
