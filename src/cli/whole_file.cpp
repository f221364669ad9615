#include "cli/whole_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/cli_texts.h"
#include "platform/path_text.h"
#include "platform/read_only_file.h"

namespace tolvek {

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& out,
                   std::string& reason) {
    std::error_code error;
    if (std::filesystem::is_directory(PathFromUtf8(path), error)) {
        reason = clitext::kFolderNotFile;
        return false;
    }
    ReadOnlyFile file;
    if (!file.Open(path, reason)) return false;
    const auto tooLong = [&] {
        reason = clitext::FileLongerThan(maxBytes);
        return false;
    };
    if (static_cast<std::uint64_t>(file.Identity().size) > maxBytes) return tooLong();
    out.clear();
    constexpr std::size_t kPiece = 1 << 16;
    for (;;) {
        // The file may have grown since it was opened: never more than one byte past the limit.
        const std::size_t had = out.size();
        const std::size_t piece = std::min(kPiece, maxBytes + 1 - had);
        out.resize(had + piece);
        const std::int64_t read = file.Read(out.data() + had, piece, reason);
        if (read < 0) return false;
        out.resize(had + static_cast<std::size_t>(read));
        if (read == 0) break;
        if (out.size() > maxBytes) return tooLong();
    }
    std::string closing;
    if (!file.Close(closing)) {
        reason = std::move(closing);
        return false;
    }
    return true;
}

}  // namespace tolvek
