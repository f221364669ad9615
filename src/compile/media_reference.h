#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// How a definition names its media files: "<5>" media name "</5>", the media name being a
// path relative to the source file's folder with "/" or "\" between folders.
namespace tolvek {

// Retires the first "<5>" of `workingCopy` and gives the media name it stands for: the text
// between it and the first "</5>" still present, or empty when that "</5>" is missing, stands
// before the "<5>" or touches it. The "<5>" becomes "<666>" and that "</5>" "</666>", so a text
// with k "<5>" yields exactly k names, in order. Returns false when no "<5>" is left.
bool TakeMediaReference(std::string& workingCopy, std::string& mediaName);

// The name a media file is stored under: what follows the last "/" or "\" of the media name,
// or the whole name when it has neither.
std::string_view InternalName(std::string_view mediaName);

// The source file's folder, "/", and the media name with every "\" read as "/". The name is
// always taken relative to the folder, even when it begins with a separator.
std::filesystem::path MediaPath(const std::filesystem::path& sourceFolder,
                                std::string_view mediaName);

}  // namespace tolvek
