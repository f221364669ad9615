#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include "platform/upper_case.h"

namespace tolvek {

char32_t UpperCaseOf(char32_t cp) {
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
}

std::string TextLibraryVersion() {
    UVersionInfo icu;
    u_getVersion(icu);
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(icu, text);
    return std::string("ICU ") + text;
}

}  // namespace tolvek
