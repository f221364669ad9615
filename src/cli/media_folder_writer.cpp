#include "cli/media_folder_writer.h"

#include <algorithm>

#include "cli/cli_texts.h"
#include "cli/media_name_check.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// FNV-1a: only to tell whether two rows named alike hold the same bytes.
void Mix(std::uint64_t& hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ULL;
    }
}
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;

std::string Quoted(const fs::path& path) {
    std::string text(1, '"');
    AppendDecodedUtf8(PathToUtf8(path), text);
    return text.append(1, '"');
}

bool Inside(const fs::path& path, const fs::path& folder) {
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

std::string ReadFailure(const DictionaryReader& reader) {
    return clitext::MediaNotRead(reader.ErrorMessage());
}

}  // namespace

MediaFolderWriter::MediaFolderWriter(fs::path folder, bool force, std::vector<fs::path> ownFiles,
                                     ExportFiles& files)
    : folder_(std::move(folder)), force_(force), ownFiles_(std::move(ownFiles)), files_(files) {
    std::error_code ec;
    for (fs::path& file : ownFiles_)
        file = fs::weakly_canonical(file, ec);
}

fs::path MediaFolderWriter::FolderFor(std::string_view mediaName, std::string& reason) {
    const auto parts = MediaNameParts(mediaName);
    fs::path folder = folder_;
    std::error_code ec;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        folder /= PathFromUtf8(parts[i]);
        const fs::file_status status = fs::symlink_status(folder, ec);
        if (fs::is_symlink(status)) {
            reason = clitext::FolderIsALink(Quoted(folder));
            return {};
        }
        if (fs::is_directory(status)) continue;
        if (fs::exists(status)) {
            reason = clitext::NotAFolder(Quoted(folder));
            return {};
        }
        if (fs::create_directory(folder, ec)) {
            files_.MadeFolder(folder);
        } else if (ec) {
            reason = clitext::FolderNotMade(Quoted(folder), SystemErrorText(ec));
            return {};
        }
    }
    // Whatever the system resolves the folder to (a junction, a link made meanwhile) must still
    // be inside.
    const fs::path resolved = fs::canonical(folder, ec);
    if (ec || !Inside(resolved, folder_)) {
        reason = clitext::FolderOutside(Quoted(folder));
        return {};
    }
    return resolved;
}

MediaFolderWriter::Result MediaFolderWriter::WriteNew(const fs::path& file, const MediaRow& row,
                                                      DictionaryReader& reader,
                                                      Fingerprint& fingerprint,
                                                      std::string& reason) {
    // A file that cannot be made (a folder closed to writing) is this file's trouble alone; a
    // write that fails once made (a full disk) ends the export.
    StagedFile* out = files_.Stage(file, reason);
    if (out == nullptr) {
        reason = clitext::FileNotMade(reason);
        return Result::Refused;
    }
    fingerprint = {0, kHashStart};
    std::string writeReason;
    const int rc = reader.ReadMedia(row, [&](const void* bytes, std::size_t size) {
        Mix(fingerprint.hash, bytes, size);
        fingerprint.size += static_cast<long long>(size);
        return out->Write({static_cast<const char*>(bytes), size}, writeReason);
    });
    if (writeReason.empty() && rc == sqlite::kOk && out->Close(writeReason)) return Result::Written;
    if (!writeReason.empty()) {
        reason = clitext::WriteFailure(DecodeUtf8(PathToUtf8(file)), writeReason);
        return Result::Failed;
    }
    reason = ReadFailure(reader);
    files_.DiscardLast();
    return Result::Refused;
}

MediaFolderWriter::Result MediaFolderWriter::Write(std::string_view mediaName, const MediaRow& row,
                                                   DictionaryReader& reader, std::string& reason) {
    std::string key = JoinedMediaName(mediaName);
    if (const auto found = written_.find(key); found != written_.end()) {
        Fingerprint fingerprint{0, kHashStart};
        const int rc = reader.ReadMedia(row, [&](const void* bytes, std::size_t size) {
            Mix(fingerprint.hash, bytes, size);
            fingerprint.size += static_cast<long long>(size);
            return true;
        });
        if (rc != sqlite::kOk) {
            reason = ReadFailure(reader);
            return Result::Refused;
        }
        if (fingerprint == found->second) return Result::Written;
        reason = clitext::kOtherBytesUnderTheName;
        return Result::Refused;
    }

    const fs::path folder = FolderFor(mediaName, reason);
    if (folder.empty()) return Result::Refused;
    const fs::path file = folder / PathFromUtf8(MediaNameParts(mediaName).back());
    std::error_code ec;
    for (const fs::path& own : ownFiles_) {
        if (file == own || fs::equivalent(file, own, ec)) {
            reason = clitext::kOwnFileName;
            return Result::Refused;
        }
    }
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::is_symlink(status)) {
        reason = clitext::kLinkInItsPlace;
        return Result::Refused;
    }
    if (fs::is_directory(status)) {
        reason = clitext::kFolderInItsPlace;
        return Result::Refused;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        reason = std::string(clitext::kNotARegularOutput);
        return Result::Refused;
    }
    if (fs::exists(status) && !force_) {
        reason = clitext::kMediaExistsUseForce;
        return Result::Refused;
    }
    // An existing file is replaced only when the whole export is put in place.
    Fingerprint fingerprint;
    const Result result = WriteNew(file, row, reader, fingerprint, reason);
    if (result == Result::Written) written_.emplace(std::move(key), fingerprint);
    return result;
}

}  // namespace tolvek
