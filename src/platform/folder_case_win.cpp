#include "platform/folder_case.h"

namespace tolvek {

// A folder marked case-sensitive (WSL's setting) is rare and may be changed at any time: one
// name that the system would take for two is a clash on Windows.
bool FolderIgnoresCase(const std::filesystem::path&) {
    return true;
}

}  // namespace tolvek
