#pragma once

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A caption that takes no focus and draws its text as it is (an & is no mnemonic), against its
// left edge or, with alignRight, its right one whatever the font's width.
class Label : public Control {
  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
};

}  // namespace tolvek::win32
