#pragma once

#include <cstddef>
#include <string>

namespace tolvek {

// Reads the regular file named by the UTF-8 path whole, when it has at most `maxBytes`; false
// with the reason (the system's, or that it is a folder, a device or longer) otherwise. A
// device such as /dev/zero would never end.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                   std::string& reason);

}  // namespace tolvek
