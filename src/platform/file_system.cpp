#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tolvek {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

bool FileExists(const std::filesystem::path& path) {
    if (path.empty()) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ChangeCurrentDirectory(const std::filesystem::path& folder, std::string& error) {
    if (::chdir(folder.c_str()) == 0) return true;
    error = SystemErrorText(errno);
    return false;
}

std::string SystemErrorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

}  // namespace tolvek
