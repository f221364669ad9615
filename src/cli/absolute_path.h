#pragma once

#include <filesystem>
#include <string>

namespace tolvek {

// A path from the command line (UTF-8) made absolute against the current folder. False, with
// the error entry that names the path and the system's reason, when that cannot be done (the
// current folder removed or no longer reachable): a relative path would otherwise become an
// empty one.
bool AbsolutePath(const std::string& given, std::filesystem::path& absolute, std::string& error);

}  // namespace tolvek
