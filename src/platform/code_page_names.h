#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// The single- and double-byte code pages a source may be read in, by Windows code page
// number, so the same number means the same table on every system.

// The code page a user names: "windows-1251", "cp1251", "1251", "koi8-r", "cp866",
// "iso-8859-5" and the like, in any case. 0 when the name is none of them.
int CodePageNamed(std::string_view name);

// The usual name of a code page: "windows-1251", "koi8-r", "cp866", "iso-8859-5";
// "windows-N" for a number the table does not know.
std::string CodePageName(int codePage);

// A few of the names CodePageNamed takes, for a message that lists them.
inline constexpr std::string_view kCodePageExamples = "windows-1251, cp866, koi8-r, iso-8859-5";

}  // namespace tolvek
