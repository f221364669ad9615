#include "cli/export_files.h"

#include "cli/cli_texts.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {

namespace fs = std::filesystem;

StagedFile* ExportFiles::Stage(const fs::path& target, std::string& reason) {
    auto file = std::make_unique<StagedFile>(target);
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(target, ec));
    if (!file->Open(reason)) return nullptr;
    interrupts_.AlsoRemoveOnInterrupt(file->Temporary());
    files_.push_back({std::move(file), existed});
    return files_.back().file.get();
}

void ExportFiles::DiscardLast() {
    files_.back().file->Discard();
    files_.pop_back();
}

void ExportFiles::MadeFolder(const fs::path& folder) {
    folders_.push_back(folder);
    interrupts_.AlsoRemoveOnInterrupt(folder);
}

bool ExportFiles::PlaceAll(std::string& reason) {
    for (auto staged = files_.rbegin(); staged != files_.rend(); ++staged) {
        // Not synced one by one: the files' contents are not either.
        if (staged->file->Place(reason, false) == ReplaceResult::Replaced) continue;
        reason = clitext::WriteFailure(DecodeUtf8(PathToUtf8(staged->file->Target())), reason);
        std::error_code ec;
        for (auto done = files_.rbegin(); done != staged; ++done)
            if (!done->existed) fs::remove(done->file->Target(), ec);
        Discard();
        return false;
    }
    placed_ = true;
    return true;
}

void ExportFiles::Discard() {
    for (auto staged = files_.rbegin(); staged != files_.rend(); ++staged)
        staged->file->Discard();
    if (placed_) return;
    std::error_code ec;
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
        fs::remove(*folder, ec);  // only when empty: what others put there stays
}

}  // namespace tolvek
