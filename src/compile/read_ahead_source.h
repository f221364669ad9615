#pragma once

#include <memory>
#include <string>

#include "compile/entry_prefetcher.h"
#include "formats/entry_source.h"

namespace tolvek {

// A dictionary format's source with its definitions pass read ahead by the prefetcher, so that
// reading the articles (inflating them, converting their markup) overlaps with storing them on
// the run's thread. The caller sees the entries, the failure and the end of the source itself.
// The words pass is read in place: its notices are taken between its entries, and a format's
// words pass reads little beyond the words.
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

    bool Failed() const override { return source_->Failed(); }
    const SourceFailure& Failure() const override { return source_->Failure(); }
    std::shared_ptr<const ReadProgress> Progress() const override { return source_->Progress(); }
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return source_->Properties(); }
    std::vector<std::string> CompanionFiles() const override { return source_->CompanionFiles(); }
    bool TakeNotice(SourceNotice& notice) override { return source_->TakeNotice(notice); }
    void SetValueLimit(std::size_t bytes) override { source_->SetValueLimit(bytes); }
    bool UsesHeadwords() const override { return source_->UsesHeadwords(); }
    void SetHeadwordLookup(HeadwordLookup* lookup) override {
        headwords_ = lookup != nullptr;
        source_->SetHeadwordLookup(lookup);
    }

  private:
    // On the prefetcher's thread.
    Fetch Append(std::string& text, std::size_t& wordEnd) override;

    std::unique_ptr<EntrySource> source_;
    std::unique_ptr<EntryPrefetcher> prefetcher_;
    // Taken before the reading thread starts: a source may describe itself from what it reads.
    SourceDescription description_;
    // A source that asks for headwords is read on the caller's thread, where they are looked
    // up.
    bool headwords_ = false;
};

}  // namespace tolvek
