#include "compile/checks/cyrillic_bytes.h"

namespace tolvek {

bool LooksCyrillic(std::string_view bytes) {
    long long high = 0, letters = 0, inRuns = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        ++high;
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8) ++letters;
        const bool before = i > 0 && static_cast<unsigned char>(bytes[i - 1]) >= 0x80;
        const bool after = i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80;
        if (before || after) ++inRuns;
    }
    return high > 0 && letters * 10 >= high * 8 && inRuns * 2 >= high;
}

}  // namespace tolvek
