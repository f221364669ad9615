#include "platform/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/file_system.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path("/");
}

// $XDG_DATA_HOME when it is an absolute path (the XDG rule: anything else is ignored).
fs::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    return HomeFolder() / ".local" / "share";
}

}  // namespace

fs::path ProgramDataFile(const fs::path& relative) {
    const fs::path program = ProgramFolder();
    const fs::path beside = program / relative;
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside;
    const fs::path installed =
        (program.parent_path() / "share" / kPackageName / relative).lexically_normal();
    return fs::exists(installed, ec) ? installed : beside;
}

bool DictionariesFolder(fs::path& folder, std::string& error) {
    std::error_code ec;
    folder = ProgramFolder() / "dictionaries";
    if (fs::is_directory(folder, ec)) return true;
    folder = UserDataFolder() / "tolvek" / "dictionaries";
    fs::create_directories(folder, ec);
    if (ec) error = SystemErrorText(ec.value());
    return !ec;
}

}  // namespace tolvek
