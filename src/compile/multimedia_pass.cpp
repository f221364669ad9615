#include "compile/multimedia_pass.h"

#include <chrono>

#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "compile/source_reader.h"
#include "compile/visible_text.h"
#include "formats/entry_source.h"
#include "formats/media_locator.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

std::string SourceFailed(const EntrySource& source) {
    return logtext::SourceFailureEntry(source.Failure());
}

// The name as the source gives it, its control characters shown by their codes as every other
// line of the log shows them.
std::string CannotStore(std::string_view mediaName) {
    return logtext::MediaNotStored(mediaName);
}

}  // namespace

MultimediaPass::~MultimediaPass() = default;

bool MultimediaPass::Run(const CompileRequest& request, const std::filesystem::path& file,
                         long long entryTotal, EntrySource& source, std::string& errorEntry) {
    missingFiles_ = 0;
    bool done = Scan(request, file, entryTotal, source, errorEntry);
    if (done)
        done = CommitBatch(errorEntry);
    else
        SaveBatch();
    table_.Close();  // rolls back a batch that could not be committed
    buffer_ = MediaBuffer{};
    inBatch_ = false;
    heldBack_.clear();
    return done;
}

void MultimediaPass::Send(UiUpdate update) {
    if (inBatch_)
        heldBack_.push_back(std::move(update));
    else
        sink_.Send(std::move(update));
}

bool MultimediaPass::BatchFull() const {
    return batchBytes_ >= bounds_.bytes || heldBack_.size() >= bounds_.updates ||
           std::chrono::steady_clock::now() - batchStarted_ >= bounds_.time;
}

bool MultimediaPass::CommitBatch(std::string& errorEntry) {
    if (!inBatch_) return true;
    const int rc = table_.CommitBatch();
    inBatch_ = false;
    if (rc != sqlite::kOk) {
        errorEntry =
            logtext::SqliteFailure(logtext::kCommittingMediaFailed, rc, table_.ErrorMessage());
        heldBack_.clear();
        return false;
    }
    for (auto& update : heldBack_)
        sink_.Send(std::move(update));
    heldBack_.clear();
    return true;
}

void MultimediaPass::SaveBatch() {
    // After a failed write SQLite may have rolled the batch back already; then nothing of it is
    // kept, and its updates are not sent.
    std::string unused;
    if (inBatch_ && table_.InBatch()) {
        CommitBatch(unused);
        return;
    }
    inBatch_ = false;
    heldBack_.clear();
}

bool MultimediaPass::Scan(const CompileRequest& request, const std::filesystem::path& file,
                          long long entryTotal, EntrySource& source, std::string& errorEntry) {
    Send(UiUpdate::PassStarted(std::string(logtext::kAddingMultimedia), UiUpdate::Pass::Multimedia,
                               source.Progress()));
    if (!source.Rewind()) {
        errorEntry = SourceFailed(source);
        return false;
    }
    long long entry = 0;
    // A compiled file that has vanished since the first passes is reported, not made again.
    const int rc = table_.Open(file);
    if (rc != sqlite::kOk) {
        errorEntry = logtext::SqliteFailure(logtext::OpeningForMediaFailed(PathToUtf8(file)), rc,
                                            table_.ErrorMessage());
        return false;
    }
    sourceFolder_ = PathFromUtf8(request.sourcePath).parent_path();
    const SourceFormat format = request.format == SourceFormat::Auto
                                    ? DetectSourceFormat(request.sourcePath)
                                    : request.format;
    MediaPlaces places = MediaPlacesOf(format, request.sourcePath, request.mediaFolders);
    locator_.reset();
    if (!places.folders.empty()) locator_ = std::make_unique<MediaLocator>(std::move(places));

    std::string working, mediaName;
    std::string_view word, definition;
    // At most entryTotal entries: a source that has grown since the words pass ends there.
    source.BeginPass(EntrySource::Pass::Media, entryTotal);
    for (;;) {
        const EntrySource::Fetch fetched = source.Next(word, definition);
        if (fetched != EntrySource::Fetch::Entry) break;
        if (cancel_ != nullptr && cancel_->Requested()) {
            cancelled_ = true;
            source.AbandonPass();
            return false;
        }
        Send(UiUpdate::Progress(entryTotal > 0 ? static_cast<int>(entry * 100 / entryTotal) : 0));
        ++entry;
        working.assign(definition);
        while (TakeMediaReference(working, mediaName))
            if (!StoreMedia(entry, mediaName, errorEntry)) {
                source.AbandonPass();
                return false;
            }
        if (inBatch_ && BatchFull() && !CommitBatch(errorEntry)) {
            source.AbandonPass();
            return false;
        }
    }
    source.EndPass();
    if (source.Failed()) {
        errorEntry = SourceFailed(source);
        return false;
    }
    if (entry != entryTotal || !source.AtEnd()) {
        // Media rows name their word by entry number alone: a source that no longer has the
        // words pass's entries would attach files to the wrong words.
        errorEntry = logtext::SourceChanged(entryTotal, entry, logtext::LaterPass::Multimedia);
        return false;
    }
    return true;
}

bool MultimediaPass::StoreMedia(long long entry, const std::string& mediaName,
                                std::string& errorEntry) {
    std::filesystem::path path;
    MediaLocator::Found found;
    if (locator_) {
        // A dictionary's media are looked for in its own places only, and a name that leads
        // out of them is never read.
        found = locator_->Find(mediaName);
        std::string warning = FormatMediaWarning(found, mediaName);
        if (!warning.empty()) {
            ++missingFiles_;
            Send(UiUpdate::Log(std::move(warning), UiUpdate::Meaning::Warning));
            return true;
        }
        path = found.path;
    } else if (path = MediaPath(sourceFolder_, mediaName); !MediaFileExists(path, mediaName)) {
        ++missingFiles_;
        // At its definition's line, as tolvekc --check reports it; the log keeps its own
        // shorter line. An empty name is a "<5>" that --check reports by how it was paired,
        // which this pass does not quote: it stays a log line.
        const long long line = 3 * entry - 1;
        const std::string text = logtext::MediaMissing(mediaName);
        Send(mediaName.empty() ? UiUpdate::Log(text, UiUpdate::Meaning::Warning, line)
                               : UiUpdate::Finding(text, MissingMedia(line, mediaName, path)));
        return true;
    }
    // SQLite refuses a value above its length limit (1,000,000,000 bytes unless lowered), so
    // a larger file is refused the same way before it is read into memory.
    std::string reason;
    const MediaBuffer::Result loaded =
        locator_ ? locator_->Load(found, table_.LengthLimit(), buffer_, reason)
                 : buffer_.Load(path, table_.LengthLimit(), reason);
    switch (loaded) {
        case MediaBuffer::Result::Failed:
            errorEntry =
                logtext::FileFailure(logtext::kReadingMediaFailed, PathToUtf8(path), reason);
            return false;
        case MediaBuffer::Result::TooLarge: {
            const int rc = table_.RefuseTooBig();
            errorEntry =
                logtext::SqliteFailure(logtext::MediaTooLarge(mediaName, buffer_.refusedSize()), rc,
                                       table_.ErrorMessage());
            return false;
        }
        case MediaBuffer::Result::Loaded:
            break;
    }
    if (!inBatch_) {
        // A deferred begin takes no lock: a busy file answers the insert, which is retried.
        const int rc = table_.BeginBatch();
        if (rc != sqlite::kOk) {
            errorEntry = logtext::SqliteFailure(CannotStore(mediaName), rc, table_.ErrorMessage());
            return false;
        }
        inBatch_ = true;
        batchBytes_ = 0;
        batchStarted_ = std::chrono::steady_clock::now();
    }
    // One row carrying its file's bytes: there is never a row without its content, and two
    // files of the same internal name in one entry each keep their own bytes.
    const int rc = table_.Insert(entry, InternalName(mediaName), buffer_.data(), buffer_.size());
    if (rc != sqlite::kOk) {
        errorEntry = logtext::SqliteFailure(CannotStore(mediaName), rc, table_.ErrorMessage());
        return false;
    }
    batchBytes_ += buffer_.size();
    // Sent once the batch is committed.
    if (found.place.empty())
        Log(logtext::MediaStored(mediaName));
    else
        Log(logtext::MediaStoredFrom(mediaName, PathToUtf8(found.place.filename()),
                                     found.where == MediaLocator::Found::Where::Archive));
    return true;
}

}  // namespace tolvek
