#pragma once

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A check box that checks and unchecks itself when clicked.
class CheckBox : public Control {
  public:
    bool Checked() const;

  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
};

}  // namespace tolvek::win32
