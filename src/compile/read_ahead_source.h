#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "compile/entry_prefetcher.h"
#include "formats/entry_source.h"

namespace tolvek {

// A dictionary format's source with its words and definitions passes read ahead by the
// prefetcher, so that reading the source (inflating the articles, decoding and splitting a
// text, converting its markup) overlaps with storing on the run's thread. The caller sees the
// entries, the failure and the end of the source itself, and each notice after the entry it
// stands before, as the source's own loop would hand them: the reading thread takes them from
// the source after each entry, marked with it.
class ReadAheadSource : public EntrySource, private EntryPrefetcher::Feed {
  public:
    explicit ReadAheadSource(std::unique_ptr<EntrySource> source);
    ~ReadAheadSource() override;

    bool Open() override { return source_->Open(); }
    bool Rewind() override {
        prefetcher_.reset();
        return source_->Rewind();
    }
    void BeginPass(Pass pass, long long maxEntries) override;
    Fetch Next(std::string_view& word, std::string_view& definition) override;
    void EndPass() override;
    void AbandonPass() noexcept override;
    bool AtEnd() override { return source_->AtEnd(); }
    bool SameFileAsOpened() override { return source_->SameFileAsOpened(); }
    bool Close() override {
        prefetcher_.reset();
        return source_->Close();
    }
    bool TakeNotice(SourceNotice& notice) override;

    bool Failed() const override { return source_->Failed(); }
    const SourceFailure& Failure() const override { return source_->Failure(); }
    std::shared_ptr<const ReadProgress> Progress() const override { return source_->Progress(); }
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return source_->Properties(); }
    std::vector<std::string> CompanionFiles() const override { return source_->CompanionFiles(); }
    void SetValueLimit(std::size_t bytes) override { source_->SetValueLimit(bytes); }
    bool UsesHeadwords() const override { return source_->UsesHeadwords(); }
    void SetHeadwordLookup(HeadwordLookup* lookup) override {
        headwords_ = lookup != nullptr;
        source_->SetHeadwordLookup(lookup);
    }

  private:
    // On the prefetcher's thread.
    Fetch Append(std::string& text, std::size_t& wordEnd) override;

    // A notice the reading thread took, and the number of the entry (from 1) it stands before:
    // the one after the last entry for the notices met before the end.
    struct Met {
        long long before = 0;
        SourceNotice notice;
    };

    std::unique_ptr<EntrySource> source_;
    std::unique_ptr<EntryPrefetcher> prefetcher_;
    // Taken before the reading thread starts: a source may describe itself from what it reads.
    SourceDescription description_;
    // A source that asks for headwords is read on the caller's thread, where they are looked
    // up.
    bool headwords_ = false;
    std::mutex metMutex_;
    std::deque<Met> met_;
    long long read_ = 0;   // the reading thread's calls of the source's Next
    long long given_ = 0;  // the entries handed to the caller; after the end, all of them
};

}  // namespace tolvek
