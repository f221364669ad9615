#include "win32/controls/font_set.h"

namespace tolvek::win32 {

HFONT FontSet::Tahoma(int pixels) {
    auto& font = fonts_[pixels];
    if (!font)
        font.reset(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
    return font.get();
}

}  // namespace tolvek::win32
