#pragma once

#include "window/form1_description.h"

class QWidget;

namespace tolvek::app {

// The edge of a captioned control that the layout aligns, and so never moves.
enum class Keep { Left, Right };

// Sizes `control` to its caption (its size hint) from the edge it keeps towards `limit`, the
// farthest its other edge may go without touching a neighbour or a frame. The window's pixel
// sizes suit Tahoma; a caption that needs more room than that in a wider fallback font is drawn
// in a smaller size of the same font until it fits, rather than cut off or laid over something.
// With `atLeastGiven` the control keeps its given width where the caption needs less.
void FitCaption(QWidget* control, Keep keep, int limit, bool atLeastGiven = false);

// FitCaption as the description says the control widens: a label as wide as its caption,
// other controls at least as wide as their given width. Nothing for a control that never
// widens.
void FitToCaption(QWidget* control, const window::ControlDescription& row);

}  // namespace tolvek::app
