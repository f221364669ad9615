#pragma once

class QWidget;

namespace tolvek::app {

// How close a caption may come to its group box's right frame line.
constexpr int kCaptionFrameGap = 3;

// The edge of a captioned control that the layout aligns, and so never moves.
enum class Keep { Left, Right };

// Sizes `control` to its caption (its size hint) from the edge it keeps towards `limit`, the
// farthest its other edge may go without touching a neighbour or a frame. The window's pixel
// sizes suit Tahoma; a caption that needs more room than that in a wider fallback font is drawn
// in a smaller size of the same font until it fits, rather than cut off or laid over something.
// With `atLeastGiven` the control keeps its given width where the caption needs less.
void FitCaption(QWidget* control, Keep keep, int limit, bool atLeastGiven = false);

}  // namespace tolvek::app
