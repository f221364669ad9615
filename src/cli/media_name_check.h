#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// A media name comes from a dictionary file that anyone could have made, and the export writes
// a file by it. Why the name may not be written under the export's folder, in Russian; empty
// when it may. Refused on every system alike, since the dictionary may be exported on Windows:
// an absolute name, a drive, "..", a control character (NUL included), a character that
// Windows forbids in names, a device name (CON, NUL, COM1, LPT1, ... with any extension), a
// part ending in a dot or a space (Windows drops them and names another file), bytes that are
// not UTF-8.
std::string RefusedMediaName(std::string_view name);

// The name's folders and file, split at "/" and "\" as the compile reads them, without empty
// and "." parts.
std::vector<std::string_view> MediaNameParts(std::string_view name);

// The parts joined with "/": one name for each file, however the definition writes it.
std::string JoinedMediaName(std::string_view name);

// The name as a message shows it: control characters and bytes that are not UTF-8 as \xHH.
std::string ShownMediaName(std::string_view name);

}  // namespace tolvek
