#pragma once

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A frame with a caption around other controls, which are its children: the dialog manager's
// Tab goes into it, and what its children send it (their notifications, a memo's Tab) goes on
// to the window it stands in.
class GroupBox : public Control {
  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
    void Created() override;
};

}  // namespace tolvek::win32
