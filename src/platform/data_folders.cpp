#include "platform/data_folders.h"

#include <random>
#include <string>
#include <system_error>

#include "platform/file_system.h"
#include "platform/output_file.h"

namespace tolvek {
namespace fs = std::filesystem;

fs::path ProgramDataFile(const fs::path& relative) {
    const fs::path program = ProgramFolder();
    const fs::path beside = program / relative;
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside;
    const fs::path installed =
        (program.parent_path() / "share" / kPackageName / relative).lexically_normal();
    return fs::exists(installed, ec) ? installed : beside;
}

namespace {

// Whether this user may create files in `folder`: tried, since permissions, ACLs and read-only
// media all have their say.
bool CanCreateFilesIn(const fs::path& folder) {
    const fs::path probe = folder / (".write-check-" + std::to_string(std::random_device()()));
    std::string reason;
    if (CreateNewFile(probe, reason) != CreateResult::Created) return false;
    std::error_code ec;
    fs::remove(probe, ec);
    return true;
}

}  // namespace

bool DictionariesFolder(fs::path& folder, std::string& error) {
    std::error_code ec;
    folder = ProgramFolder() / "dictionaries";
    if (fs::is_directory(folder, ec) && CanCreateFilesIn(folder)) return true;
    folder = UserDictionariesFolder();
    fs::create_directories(folder, ec);
    if (ec) error = SystemErrorText(ec);
    return !ec;
}

}  // namespace tolvek
