#pragma once

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A bar that fills from 0 to its maximum.
class ProgressBar : public Control {
  public:
    void SetMaximum(int maximum);
    void SetPosition(int position);

  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
};

}  // namespace tolvek::win32
