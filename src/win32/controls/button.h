#pragma once

#include <functional>

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A push button, never the window's default: Enter clicks it only while it has the focus.
class Button : public Control {
  public:
    std::function<void()> onClick;

    // As a click of the mouse: the button's own notification, then onClick.
    void Click();
    void OnCommand(int code) override;

  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
};

}  // namespace tolvek::win32
