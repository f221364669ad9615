#include "platform/folder_case.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/new_file.h"
#include "platform/path_text.h"
#include "platform/staged_file.h"

namespace tolvek {

bool FolderIgnoresCase(const std::filesystem::path& folder) {
    // A name of its own that says what it is, should a kill leave it.
    const std::filesystem::path probe = UnfinishedNameBeside(folder / "case-probe");
    NewFile file;
    std::string reason;
    if (file.Create(probe, reason) != CreateResult::Created) return false;
    file.Close();
    std::string upper = probe.filename().string();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    struct stat lower {
    }, other{};
    const bool same = ::stat(probe.c_str(), &lower) == 0 &&
                      ::stat((folder / upper).c_str(), &other) == 0 &&
                      lower.st_ino == other.st_ino && lower.st_dev == other.st_dev;
    ::unlink(probe.c_str());
    return same;
}

}  // namespace tolvek
