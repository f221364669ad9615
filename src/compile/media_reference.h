#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "compile/source_finding.h"
#include "formats/media_locator.h"
#include "formats/media_markup.h"

// How a definition names its media files: "<5>" media name "</5>", the media name being a
// path relative to the source file's folder with "/" or "\" between folders.
namespace tolvek {

// The pairing of "<5>" and "</5>" (TakeMediaReference) is the formats' media_markup.h, so
// what a format writes is what the compile reads.

// The name a media file is stored under: what follows the last "/" or "\" of the media name,
// or the whole name when it has neither.
std::string_view InternalName(std::string_view mediaName);

// The source file's folder, "/", and the media name with every "\" read as "/". The name is
// always taken relative to the folder, even when it begins with a separator.
std::filesystem::path MediaPath(const std::filesystem::path& sourceFolder,
                                std::string_view mediaName);

// Whether the media file at `path` (MediaPath of `mediaName`) is there to be stored: a regular
// file, or a link to one. A name with a NUL byte names no file: the system would see only the
// part before it.
bool MediaFileExists(const std::filesystem::path& path, std::string_view mediaName);

// The finding for a media name at `line` whose file `path` (MediaPath of it) is not there; the
// multimedia pass and tolvekc --check report it alike.
SourceFinding MissingMedia(long long line, std::string_view mediaName,
                           const std::filesystem::path& path);

// A dictionary format's media name looked up in its places: the warning the multimedia pass
// logs and tolvekc --check -m prints when it stores nothing (found nowhere, or outside the
// dictionary), or empty when it is found.
std::string FormatMediaWarning(const MediaLocator::Found& found, std::string_view mediaName);

}  // namespace tolvek
