#include "compile/read_ahead_source.h"

namespace tolvek {

ReadAheadSource::ReadAheadSource(std::unique_ptr<EntrySource> source)
    : source_(std::move(source)) {}

ReadAheadSource::~ReadAheadSource() = default;

void ReadAheadSource::BeginPass(Pass pass, long long maxEntries) {
    prefetcher_.reset();
    source_->BeginPass(pass, maxEntries);
    if (pass != Pass::Definitions || (headwords_ && source_->UsesHeadwords())) return;
    description_ = source_->Description();
    prefetcher_ = std::make_unique<EntryPrefetcher>(static_cast<EntryPrefetcher::Feed&>(*this));
}

EntrySource::Fetch ReadAheadSource::Next(std::string_view& word, std::string_view& definition) {
    return prefetcher_ ? prefetcher_->Next(word, definition) : source_->Next(word, definition);
}

EntrySource::Fetch ReadAheadSource::Append(std::string& text, std::size_t& wordEnd) {
    std::string_view word, definition;
    const Fetch fetched = source_->Next(word, definition);
    if (fetched != Fetch::Entry) return fetched;
    // A long article gets its room at once, not by doubling while it is copied.
    text.reserve(text.size() + word.size() + definition.size());
    text.append(word);
    wordEnd = text.size();
    text.append(definition);
    return fetched;
}

void ReadAheadSource::EndPass() {
    const std::unique_ptr<EntryPrefetcher> prefetcher = std::move(prefetcher_);
    if (prefetcher) prefetcher->Finish();
    source_->EndPass();
}

void ReadAheadSource::AbandonPass() noexcept {
    prefetcher_.reset();
    source_->AbandonPass();
}

SourceDescription ReadAheadSource::Description() const {
    return prefetcher_ ? description_ : source_->Description();
}

}  // namespace tolvek
