#include "compile/media_reference.h"

#include <algorithm>

#include "compile/log_texts.h"
#include "compile/visible_text.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
std::string_view InternalName(std::string_view mediaName) {
    const std::size_t separator = mediaName.find_last_of("/\\");
    return separator == std::string_view::npos ? mediaName : mediaName.substr(separator + 1);
}

std::filesystem::path MediaPath(const std::filesystem::path& sourceFolder,
                                std::string_view mediaName) {
    std::string path = sourceFolder.empty() ? std::string(".") : PathToUtf8(sourceFolder);
    path.push_back('/');
    const std::size_t nameStart = path.size();
    path.append(mediaName);
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(nameStart), path.end(), '\\', '/');
    return PathFromUtf8(path);
}

bool MediaFileExists(const std::filesystem::path& path, std::string_view mediaName) {
    return mediaName.find('\0') == std::string_view::npos && FileExists(path);
}

SourceFinding MissingMedia(long long line, std::string_view mediaName,
                           const std::filesystem::path& path) {
    // The name's own "/" as the system writes it: one separator throughout.
    auto f = SourceFinding::At(SourceFinding::Kind::MediaMissing, line,
                               SourceFinding::Missing{VisibleControls(DecodeUtf8(
                                   PathToUtf8(std::filesystem::path(path).make_preferred())))});
    f.quote = logtext::Quote(mediaName);
    return f;
}

std::string FormatMediaWarning(const MediaLocator::Found& found, std::string_view mediaName) {
    switch (found.where) {
        case MediaLocator::Found::Where::Outside:
            return logtext::MediaOutside(mediaName);
        case MediaLocator::Found::Where::Nowhere: {
            std::string text = logtext::MediaMissingFrom(mediaName, found.looked);
            for (const SourceFailure& fault : found.faults)
                text.append("; ").append(logtext::MediaPlaceFault(fault));
            return text;
        }
        case MediaLocator::Found::Where::Folder:
        case MediaLocator::Found::Where::Archive:
            break;
    }
    return {};
}

}  // namespace tolvek
