#pragma once

#include <string>
#include <system_error>

namespace tolvek {

// The system's own text for an error, in the user's language where the system has its texts in
// it (English otherwise), as UTF-8: every reason the program passes on from the system comes
// from here, so that a Russian line does not end in an English reason.
//
// On Linux the C library's text in the language of the process's locale (LC_MESSAGES, which
// the programs take from the environment), in UTF-8 whatever the locale's own character set;
// Russian needs Debian's libc-l10n. On Windows the system's message table in the user's
// language (FormatMessageW), an errno value read as the Win32 error that stands for it.

// For an errno value.
std::string SystemErrorText(int errorNumber);
// For an error the standard library reports (errno values, and on Windows Win32 codes).
std::string SystemErrorText(const std::error_code& error);

}  // namespace tolvek
