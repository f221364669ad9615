#pragma once

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A one-line text field that scrolls sideways as it is typed into.
class Edit : public Control {
  public:
    // The caret at the end of the text, scrolled into view.
    void ShowEnd();

  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
};

}  // namespace tolvek::win32
