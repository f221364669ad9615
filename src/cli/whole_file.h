#pragma once

#include <string>

namespace tolvek {

// Reads the file named by the UTF-8 path whole; false with the system's reason.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& reason);

}  // namespace tolvek
