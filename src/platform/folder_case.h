#pragma once

#include <filesystem>

namespace tolvek {

// Whether the file system holding `folder` takes names that differ only in the case of their
// letters for one name, so that writing one replaces the other. Windows' file systems always
// do (as their programs expect). Elsewhere it is found out by making a file of a lower-case
// name in the folder and looking for its upper-case name; the file is removed at once. A
// folder where nothing can be made says no (nothing will be written there anyway).
bool FolderIgnoresCase(const std::filesystem::path& folder);

}  // namespace tolvek
