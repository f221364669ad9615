#pragma once

class QAbstractScrollArea;

namespace tolvek::app {

// Gives a memo a one-pixel frame line that shows at any scale. The style's own line lies on
// the memo's outermost pixel, and where the screen's scale puts that edge between two device
// pixels (150 %: an odd position) it is clipped away: the memo loses its left or right line.
// This line, in the style's frame colour, covers the memo's outermost pixel at any scale,
// softened across the device pixels it touches, so its inner part always shows.
void DrawMemoFrameAtAnyScale(QAbstractScrollArea* memo);

}  // namespace tolvek::app
