#include "platform/file_system.h"

namespace tolvek {

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool ChangeCurrentDirectory(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (!ec) return true;
    error = SystemErrorText(ec);
    return false;
}

}  // namespace tolvek
