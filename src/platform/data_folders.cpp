#include "platform/data_folders.h"

#include <system_error>

#include "platform/file_system.h"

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

bool DictionariesFolder(fs::path& folder, std::string& error) {
    std::error_code ec;
    folder = ProgramFolder() / "dictionaries";
    if (fs::is_directory(folder, ec)) return true;
    folder = UserDictionariesFolder();
    fs::create_directories(folder, ec);
    if (ec) error = SystemErrorText(ec);
    return !ec;
}

}  // namespace tolvek
