#pragma once

// For the Windows implementations only: the program's UTF-8 becomes UTF-16 at the Win32 call
// and back again, and the system's error texts come in the user's language.
#include <string>
#include <string_view>

namespace tolvek::win {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// The system's text for a Win32 error code (GetLastError's) in the user's language, without its
// trailing line end and full stop (system_error_text_win.cpp).
std::string ErrorText(unsigned long code);
// The same with `language` (a LANGID) asked for first, where the user's Windows' own language
// would be: a language the system has no texts in gives way to the user's.
std::string ErrorTextIn(unsigned long code, unsigned long language);
// The same for the calling thread's last error.
std::string LastErrorText();

}  // namespace tolvek::win
