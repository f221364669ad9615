/*
 * Builds the numbered fallback reason: code 1234 becomes "Ошибка Windows 1234".
 */
#include "platform/platform_texts.h"

namespace tolvek::platformtext {

std::string WindowsError(unsigned long code) {
    return "Ошибка Windows " + std::to_string(code);
}

}  // namespace tolvek::platformtext
