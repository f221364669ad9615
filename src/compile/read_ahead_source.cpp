#include "compile/read_ahead_source.h"

#include <limits>
#include <vector>

namespace tolvek {

ReadAheadSource::ReadAheadSource(std::unique_ptr<EntrySource> source)
    : source_(std::move(source)) {}

ReadAheadSource::~ReadAheadSource() = default;

namespace {

constexpr long long kAll = std::numeric_limits<long long>::max();

}  // namespace

void ReadAheadSource::BeginPass(Pass pass, long long maxEntries) {
    prefetcher_.reset();
    met_.clear();
    read_ = given_ = 0;
    source_->BeginPass(pass, maxEntries);
    if (pass == Pass::Media ||
        (pass == Pass::Definitions && headwords_ && source_->UsesHeadwords()))
        return;
    description_ = source_->Description();
    prefetcher_ = std::make_unique<EntryPrefetcher>(static_cast<EntryPrefetcher::Feed&>(*this));
}

EntrySource::Fetch ReadAheadSource::Next(std::string_view& word, std::string_view& definition) {
    if (!prefetcher_) return source_->Next(word, definition);
    const Fetch fetched = prefetcher_->Next(word, definition);
    if (fetched == Fetch::Entry && given_ != kAll)
        ++given_;
    else
        given_ = kAll;
    return fetched;
}

bool ReadAheadSource::TakeNotice(SourceNotice& notice) {
    {
        std::lock_guard lock(metMutex_);
        if (!met_.empty() && met_.front().before <= given_) {
            notice = std::move(met_.front().notice);
            met_.pop_front();
            return true;
        }
    }
    // While the reading thread reads, the source's notices are its own to take.
    return !prefetcher_ && source_->TakeNotice(notice);
}

EntrySource::Fetch ReadAheadSource::Append(std::string& text, std::size_t& wordEnd) {
    std::string_view word, definition;
    const Fetch fetched = source_->Next(word, definition);
    ++read_;
    std::vector<Met> met;
    for (SourceNotice notice; source_->TakeNotice(notice);)
        met.push_back({read_, std::move(notice)});
    if (!met.empty()) {
        std::lock_guard lock(metMutex_);
        for (Met& one : met)
            met_.push_back(std::move(one));
    }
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
    given_ = kAll;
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
