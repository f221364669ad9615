#pragma once

#include <string>

#include "win32/controls/control.h"

namespace tolvek::win32 {

// A list that shows its chosen item and opens below it; nothing can be typed into it.
class DropDownList : public Control {
  public:
    void AddItem(const std::wstring& item);
    void Choose(int index);
    // -1 when nothing is chosen.
    int Chosen() const;
    // The closed box at `height` pixels (its selection field and its frame, `frame` pixels
    // each side), the opened list `listHeight` more below it.
    void PlaceClosed(int left, int top, int width, int height, int frame, int listHeight);

  protected:
    WindowClass ClassFor(const CreateArgs& args) const override;
};

}  // namespace tolvek::win32
