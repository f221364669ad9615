#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <type_traits>

namespace tolvek::win32 {

// Tahoma at the character heights a layout asks for, each made once; deleted with the set, so
// a window swaps in a new set for a new resolution once its controls have the new fonts.
class FontSet {
  public:
    // Tahoma `pixels` high (the character height, not the cell's).
    HFONT Tahoma(int pixels);

  private:
    struct Delete {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    std::map<int, std::unique_ptr<std::remove_pointer_t<HFONT>, Delete>> fonts_;
};

}  // namespace tolvek::win32
