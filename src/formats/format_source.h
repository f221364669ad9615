#pragma once

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/article_file.h"
#include "formats/entry_source.h"
#include "platform/read_only_file.h"

namespace tolvek {

// What every format's source shares: the pass's count, the sticky failure, and the identities
// of the files it reads, taken at the first opening and compared at every reopening.
class FormatSource : public EntrySource {
  public:
    bool Open() override;
    bool Rewind() override;
    void BeginPass(Pass pass, long long maxEntries) override;
    Fetch Next(std::string_view& word, std::string_view& definition) override;
    void EndPass() override {}
    bool AtEnd() override { return failed_ || NoEntryLeft(); }
    bool SameFileAsOpened() override;
    bool Close() override;
    bool TakeNotice(SourceNotice& notice) override;

    bool Failed() const override { return failed_; }
    const SourceFailure& Failure() const override { return failure_; }
    std::shared_ptr<const ReadProgress> Progress() const override { return progress_; }
    void SetValueLimit(std::size_t bytes) override { valueLimit_ = bytes; }
    std::vector<std::string> CompanionFiles() const override;

  protected:
    // Past this a buffer's space is given back after its entry, not kept for the next.
    static constexpr std::size_t kKeptCapacity = 1 << 22;

    // Opens (or reopens) the files at their first entry; false after Fail().
    virtual bool OpenFiles() = 0;
    // False after Fail() when a file does not close.
    virtual bool CloseFiles() = 0;
    virtual bool NoEntryLeft() = 0;
    // Reads the next entry into word_ and definition_ (what pass_ needs of it); false after
    // Fail().
    virtual bool ReadEntry() = 0;

    // Takes a file's identity at the first opening, compares it at the next ones.
    void Track(const std::string& utf8Path, const FileIdentity& identity);
    // A notice the first reading met, for TakeNotice; later readings meet the same ones, and
    // keep none.
    void Notice(SourceNotice notice);
    bool Fail(SourceFailure failure);
    bool Fail(SourceFailure::Step step, const std::string& path, std::string reason);
    // Opens (or reopens) a .dict or .dict.dz and tracks it; false after Fail() when it does not
    // open or is gzip without dictzip's chunk table.
    bool OpenArticleFile(ArticleFile& file, const std::string& utf8Path);
    // Opens (or reopens) the one file a compiled format is read from, through its reader's
    // Open(path, failure), and tracks it; false after Fail() when it does not open.
    template <class File>
    bool OpenTracked(File& file, const std::string& utf8Path) {
        SourceFailure failure;
        if (!file.Open(utf8Path, failure)) {
            if (failure.problem == SourceFailure::Problem::None) failure.step = OpenStep();
            return Fail(std::move(failure));
        }
        Track(utf8Path, file.Identity());
        return true;
    }
    // Fails with ArticleTooLong when an article of `size` bytes could never be stored; the
    // entry's word is word_, named in `namedIn` at byte `namedAt` or on line `line`.
    bool TooLongToStore(std::uint64_t size, const std::string& namedIn, std::int64_t namedAt,
                        long long line = 0);
    // Whether the files are opened again for a later pass, whose notices are not kept.
    bool Reopening() const { return reopening_; }
    SourceFailure::Step OpenStep() const {
        return reopening_ ? SourceFailure::Step::Reopen : SourceFailure::Step::Open;
    }

    Pass pass_ = Pass::Words;
    std::string word_;
    std::string definition_;
    std::shared_ptr<ReadProgress> progress_ = std::make_shared<ReadProgress>();

  private:
    struct Tracked {
        std::string path;
        FileIdentity identity;
    };
    // Notices of the article file's overlong chunks, each said once over every reading.
    void NoteOverlongChunks();

    std::vector<Tracked> tracked_;
    ArticleFile* articles_ = nullptr;
    std::string articlesPath_;
    std::set<std::int64_t> toldOverlong_;
    std::deque<SourceNotice> notices_;
    std::size_t trackedNext_ = 0;
    // SQLite's own default, until the run says what its connection stores.
    std::size_t valueLimit_ = 1'000'000'000;
    bool reopening_ = false;
    bool changed_ = false;
    bool failed_ = false;
    SourceFailure failure_;
    long long left_ = 0;
};

}  // namespace tolvek
