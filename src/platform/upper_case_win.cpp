#include <windows.h>

#include <array>
#include <memory>

#include "platform/platform_texts.h"
#include "platform/upper_case.h"

namespace tolvek {
namespace {

// The system's upper case of every character of the Basic Multilingual Plane, asked for once
// in a single call: a million words then cost no system call at all.
class BmpUpperCase {
  public:
    BmpUpperCase() {
        std::wstring all(0x10000, L'\0');
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<wchar_t>(i);
        // Surrogates only make sense in pairs; they map to themselves here.
        for (std::size_t i = 0xD800; i <= 0xDFFF; ++i)
            all[i] = L' ';
        std::wstring upper(all.size(), L'\0');
        const int n = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, all.data(),
                                      static_cast<int>(all.size()), upper.data(),
                                      static_cast<int>(upper.size()), nullptr, nullptr, 0);
        for (std::size_t i = 0; i < table_.size(); ++i)
            table_[i] = static_cast<char16_t>(i);
        if (n != static_cast<int>(all.size())) return;  // the length is always kept; stay safe
        for (std::size_t i = 0; i < table_.size(); ++i)
            if (i < 0xD800 || i > 0xDFFF) table_[i] = static_cast<char16_t>(upper[i]);
    }
    char16_t operator[](char32_t cp) const { return table_[cp]; }

  private:
    std::array<char16_t, 0x10000> table_{};
};

const BmpUpperCase& Bmp() {
    static const auto* table = new BmpUpperCase;  // never destroyed: used until the end
    return *table;
}

// A supplementary character goes to the system as its surrogate pair, whole.
char32_t SupplementaryUpperCase(char32_t cp) {
    const char32_t v = cp - 0x10000;
    wchar_t pair[2] = {static_cast<wchar_t>(0xD800 + (v >> 10)),
                       static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
    wchar_t upper[2] = {};
    if (::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, pair, 2, upper, 2, nullptr,
                        nullptr, 0) != 2 ||
        upper[0] < 0xD800 || upper[0] > 0xDBFF || upper[1] < 0xDC00 || upper[1] > 0xDFFF)
        return cp;
    return 0x10000 + ((static_cast<char32_t>(upper[0]) - 0xD800) << 10) +
           (static_cast<char32_t>(upper[1]) - 0xDC00);
}

}  // namespace

std::string TextLibraryVersion() {
    return platformtext::kWindowsTextLibrary;
}

char32_t UpperCaseOf(char32_t cp) {
    return cp < 0x10000 ? Bmp()[cp] : SupplementaryUpperCase(cp);
}

}  // namespace tolvek
