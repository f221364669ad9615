#pragma once

#include <string_view>

namespace tolvek {

// Whether bytes that are not UTF-8 look like Russian text in windows-1251: letters from 0xC0
// up (and Ё, ё), written in runs of letters; accented Latin in windows-1252 mostly stands
// alone among ASCII letters.
bool LooksCyrillic(std::string_view bytes);

}  // namespace tolvek
