#include "platform/file_system.h"

namespace tolvek {

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool LiesInFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    if (ec) return false;
    const std::filesystem::path base =
        std::filesystem::canonical(folder.empty() ? std::filesystem::path(".") : folder, ec);
    if (ec) return false;
    auto f = file.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++f) {
        // A resolved folder may end in an empty part (a root's "/"): it names nothing more.
        if (b->empty()) continue;
        if (f == file.end() || *f != *b) return false;
    }
    return f != file.end();
}

bool ChangeCurrentDirectory(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (!ec) return true;
    error = SystemErrorText(ec);
    return false;
}

}  // namespace tolvek
