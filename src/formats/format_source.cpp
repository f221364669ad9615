#include "formats/format_source.h"

#include "formats/one_line.h"

namespace tolvek {

bool FormatSource::Open() {
    failed_ = changed_ = reopening_ = false;
    failure_ = {};
    notices_.clear();
    tracked_.clear();
    trackedNext_ = 0;
    toldOverlong_.clear();
    notices_.clear();
    return OpenFiles();
}

bool FormatSource::Rewind() {
    if (failed_) return false;
    if (!CloseFiles()) return false;
    reopening_ = true;
    trackedNext_ = 0;
    return OpenFiles();
}

bool FormatSource::Close() {
    if (!CloseFiles()) return false;
    return !failed_;
}

void FormatSource::Track(const std::string& utf8Path, const FileIdentity& identity) {
    if (!reopening_) {
        tracked_.push_back({utf8Path, identity});
        return;
    }
    if (trackedNext_ >= tracked_.size() || tracked_[trackedNext_].path != utf8Path ||
        tracked_[trackedNext_].identity != identity)
        changed_ = true;
    ++trackedNext_;
}

void FormatSource::Notice(SourceNotice notice) {
    if (!reopening_) notices_.push_back(std::move(notice));
}

bool FormatSource::TakeNotice(SourceNotice& notice) {
    if (notices_.empty()) return false;
    notice = std::move(notices_.front());
    notices_.pop_front();
    return true;
}

std::vector<std::string> FormatSource::CompanionFiles() const {
    std::vector<std::string> paths;
    for (const Tracked& file : tracked_)
        paths.push_back(file.path);
    return paths;
}

bool FormatSource::SameFileAsOpened() {
    if (changed_) return false;
    for (const Tracked& file : tracked_) {
        FileIdentity now;
        if (!IdentityOf(file.path, now) || now != file.identity) return false;
    }
    return true;
}

bool FormatSource::Fail(SourceFailure failure) {
    if (!failed_) {
        failed_ = true;
        failure_ = std::move(failure);
    }
    return false;
}

bool FormatSource::Fail(SourceFailure::Step step, const std::string& path, std::string reason) {
    SourceFailure failure;
    failure.step = step;
    failure.path = path;
    failure.reason = std::move(reason);
    return Fail(std::move(failure));
}

bool FormatSource::OpenArticleFile(ArticleFile& file, const std::string& utf8Path) {
    SourceFailure failure;
    const bool opened = OpenForArticles(file, utf8Path, OpenStep(), failure);
    // A file that opened is followed even when its articles cannot be read by their offsets.
    if (!opened && failure.problem == SourceFailure::Problem::None) return Fail(std::move(failure));
    Track(utf8Path, file.Identity());
    articles_ = &file;
    articlesPath_ = utf8Path;
    return opened || Fail(std::move(failure));
}

bool FormatSource::TooLongToStore(std::uint64_t size, const std::string& namedIn,
                                  std::int64_t namedAt, long long line) {
    if (size <= valueLimit_) return false;
    SourceFailure failure;
    failure.problem = SourceFailure::Problem::ArticleTooLong;
    failure.path = namedIn;
    failure.offset = namedAt;
    failure.value = static_cast<long long>(size);
    failure.line = line;
    failure.limit = static_cast<long long>(valueLimit_);
    failure.detail = word_;
    Fail(std::move(failure));
    return true;
}

void FormatSource::BeginPass(Pass pass, long long maxEntries) {
    pass_ = pass;
    left_ = maxEntries;
}

EntrySource::Fetch FormatSource::Next(std::string_view& word, std::string_view& definition) {
    // A long article's space is not kept once it has been handed on.
    if (definition_.capacity() > kKeptCapacity) std::string().swap(definition_);
    if (failed_) return Fetch::Failed;
    if (left_ == 0 || NoEntryLeft()) return failed_ ? Fetch::Failed : Fetch::End;
    word_.clear();
    definition_.clear();
    const bool read = ReadEntry();
    NoteOverlongChunks();
    if (!read) return Fetch::Failed;
    KeepOnOneLine(word_);
    KeepOnOneLine(definition_);
    --left_;
    word = word_;
    definition = definition_;
    return Fetch::Entry;
}

void FormatSource::NoteOverlongChunks() {
    if (articles_ == nullptr) return;
    std::int64_t at = 0;
    std::uint32_t length = 0;
    while (articles_->TakeOverlongChunk(at, length)) {
        if (!toldOverlong_.insert(at).second) continue;
        SourceNotice notice;
        notice.kind = NoticeKind::DictzipChunkOverlong;
        notice.path = articlesPath_;
        notice.offset = at;
        notice.value = length;
        notices_.push_back(std::move(notice));
    }
}

}  // namespace tolvek
