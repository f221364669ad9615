#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The words tolvekc says to its user.
namespace tolvek::clitext {

// Files named on the command line to read a property from (--properties, --about-file).
inline constexpr std::string_view kFolderNotFile = "это папка, а не файл";
// A file longer than the property it is read for could ever hold.
std::string FileLongerThan(std::size_t limit);

}  // namespace tolvek::clitext
