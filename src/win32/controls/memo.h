#pragma once

#include <string>

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A text of several lines, wrapped at the memo's width (no sideways scrolling), without a length
// limit but memory. Enter starts a new line where the text can be changed.
class Memo : public Control {
  public:
    // `text` after the last character, the caret and the view with it.
    void Append(const std::wstring& text);

  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
    void Created() override;
};

}  // namespace tolvek::win32
