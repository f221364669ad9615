#pragma once

class QPushButton;

namespace tolvek::app {

// Enter on the focused `button` clicks it, as Space does: how push buttons answer the keyboard
// on Windows. No button becomes the window's default; Enter anywhere else does nothing.
void ClickOnEnter(QPushButton* button);

}  // namespace tolvek::app
