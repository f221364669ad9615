#include "platform/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// $HOME when it names a folder from the root; an empty or relative one would put the
// dictionaries wherever the program happens to be started, so the user database says then.
fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path("/");
}

}  // namespace

fs::path UserDictionariesFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const fs::path data =
        xdg != nullptr && xdg[0] == '/' ? fs::path(xdg) : HomeFolder() / ".local" / "share";
    return data / "tolvek" / "dictionaries";
}

}  // namespace tolvek
