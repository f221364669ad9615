/*
 * Collects output in a buffer, writes it to a randomly named neighbour of the target and renames
 * that over the target. The order is Open, Write, then Place, which closes the file itself if
 * Close has not been called. ours_, placed_ and kept_ together decide whether Discard removes the
 * temporary. When another writer makes the temporary, Open is skipped and Place goes straight to
 * the rename.
 */
#include "platform/staged_file.h"

#include <random>

#include "platform/path_text.h"

namespace tolvek {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// A clash of six random letters is already rare; a name taken this often is not chance.
constexpr int kNameTries = 16;

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    // sizeof counts the closing NUL: 63 less 2 is 61, the index of the last character, and both
    // bounds are inclusive.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kLetters[pick(random)];
    return suffix;
}

}  // namespace

std::filesystem::path UnfinishedNameBeside(const std::filesystem::path& path) {
    return PathFromUtf8(PathToUtf8(path) + ".unfinished-" + RandomSuffix());
}

StagedFile::StagedFile(std::filesystem::path target)
    : target_(std::move(target)), temporary_(UnfinishedNameBeside(target_)) {}

bool StagedFile::Open(std::string& reason) {
    ours_ = false;
    for (int i = 0; i < kNameTries; ++i) {
        switch (file_.Create(temporary_, reason)) {
            case CreateResult::Created:
                open_ = ours_ = true;
                return true;
            case CreateResult::Exists:
                temporary_ = UnfinishedNameBeside(target_);
                continue;
            case CreateResult::Failed:
                return false;
        }
    }
    return false;
}

bool StagedFile::Write(std::string_view bytes, std::string& reason) {
    // A piece as large as the buffer goes as it is, not copied first.
    if (buffer_.empty() && bytes.size() >= kBufferBytes)
        return file_.Write(bytes.data(), bytes.size(), reason);
    buffer_.append(bytes);
    // The buffer can pass its limit before it is flushed: 1,000,000 bytes waiting and 100,000 more
    // make 1,100,000, over 1,048,576, and all of them go out in one write.
    return buffer_.size() < kBufferBytes || Flush(reason);
}

bool StagedFile::Flush(std::string& reason) {
    const bool done = file_.Write(buffer_.data(), buffer_.size(), reason);
    buffer_.clear();
    return done;
}

bool StagedFile::Close(std::string& reason) {
    if (!open_) return true;
    open_ = false;
    const bool flushed = Flush(reason);
    // clear() may keep the capacity; the swap gives the memory back.
    std::string().swap(buffer_);
    std::string closeReason;
    // Closed even after a failed flush, with a reason of its own so that the earlier error is the
    // one reported.
    const bool closed = file_.Close(closeReason);
    if (flushed && !closed) reason = closeReason;
    return flushed && closed;
}

ReplaceResult StagedFile::Place(std::string& reason, bool writeThrough) {
    if (!Close(reason)) return ReplaceResult::Failed;
    const ReplaceResult result = PutFileInPlace(temporary_, target_, reason, writeThrough);
    placed_ = result == ReplaceResult::Replaced;
    return result;
}

void StagedFile::Discard() {
    file_.Close();
    open_ = false;
    if (placed_ || kept_ || !ours_) return;
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which matters because the destructor
    // runs this.
    std::filesystem::remove(temporary_, ec);
}

}  // namespace tolvek
