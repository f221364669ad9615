#include "compile/entry_prefetcher.h"

#include <system_error>

#include "compile/source_reader.h"

namespace tolvek {
namespace {

// A three-line source's entries: the same calls in the same order as the pass's own loop over
// the reader (Lines says which).
class ReaderFeed : public EntryPrefetcher::Feed {
  public:
    ReaderFeed(TSourceReader& reader, EntryPrefetcher::Lines lines, long long maxEntries)
        : reader_(reader), lines_(lines), left_(maxEntries) {}

    EntryPrefetcher::Fetch Append(std::string& text, std::size_t& wordEnd) override {
        // A very long line's space is not kept for the lines that follow, nor while the caller
        // stores it.
        if (line_.capacity() > EntryPrefetcher::kBatchBytes) std::string().swap(line_);
        if (reader_.AtEnd() || left_ == 0) return EntryPrefetcher::Fetch::End;
        reader_.ReadLine(line_);
        text.append(line_);
        wordEnd = text.size();
        if (lines_ == EntryPrefetcher::Lines::WordAndDefinition) {
            reader_.ReadLine(line_);
            text.append(line_);
        } else {
            reader_.SkipLine();
        }
        reader_.SkipLine();
        if (reader_.Failed()) return EntryPrefetcher::Fetch::Failed;
        --left_;
        return EntryPrefetcher::Fetch::Entry;
    }

  private:
    TSourceReader& reader_;
    const EntryPrefetcher::Lines lines_;
    long long left_;  // entries still to read
    std::string line_;
};

}  // namespace

EntryPrefetcher::EntryPrefetcher(TSourceReader& reader, Lines lines, long long maxEntries)
    : readerFeed_(std::make_unique<ReaderFeed>(reader, lines, maxEntries)),
      feed_(*readerFeed_),
      batches_(kBatches) {
    Start();
}

EntryPrefetcher::EntryPrefetcher(Feed& feed) : feed_(feed), batches_(kBatches) {
    Start();
}

void EntryPrefetcher::Start() {
    // Reserved now, so handing batches back and forth never allocates.
    free_.reserve(kBatches);
    ready_.reserve(kBatches);
    for (auto& batch : batches_)
        free_.push_back(&batch);
    try {
        thread_ = std::thread([this] { Produce(); });
    } catch (const std::system_error&) {
        // No second thread: Next() reads the batches itself, with the same result.
    }
}

EntryPrefetcher::~EntryPrefetcher() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void EntryPrefetcher::Finish() {
    if (finished_) return;
    finished_ = true;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (current_ != nullptr && current_->error) std::rethrow_exception(current_->error);
}

void EntryPrefetcher::Produce() {
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
            if (stop_) return;
            batch = free_.front();
            free_.erase(free_.begin());
        }
        Fill(*batch);
        const bool last = batch->ending != Fetch::Entry;
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(batch);
        }
        changed_.notify_all();
        if (last) return;
    }
}

void EntryPrefetcher::Fill(Batch& batch) {
    batch.count = 0;
    batch.ending = Fetch::Entry;
    batch.error = nullptr;
    batch.ends.clear();
    // A very long entry's space is not kept for the entries that follow.
    if (batch.text.capacity() > 4 * kBatchBytes) std::string().swap(batch.text);
    batch.text.clear();
    try {
        while (batch.count < kBatchEntries && batch.text.size() < kBatchBytes) {
            const std::size_t start = batch.text.size();
            std::size_t wordEnd = start;
            const Fetch fetched = feed_.Append(batch.text, wordEnd);
            if (fetched != Fetch::Entry) {
                batch.text.resize(start);
                batch.ending = fetched;
                return;
            }
            batch.ends.push_back(wordEnd);
            batch.ends.push_back(batch.text.size());
            ++batch.count;
        }
    } catch (...) {
        batch.error = std::current_exception();
        batch.ending = Fetch::Failed;
    }
}

EntryPrefetcher::Batch* EntryPrefetcher::TakeReady() {
    if (!thread_.joinable()) {
        Batch* batch = &batches_.front();
        Fill(*batch);
        return batch;
    }
    std::unique_lock lock(mutex_);
    if (current_ != nullptr) {
        free_.push_back(current_);
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !ready_.empty(); });
    Batch* batch = ready_.front();
    ready_.erase(ready_.begin());
    return batch;
}

EntryPrefetcher::Fetch EntryPrefetcher::Next(std::string_view& word, std::string_view& definition) {
    for (;;) {
        if (current_ != nullptr) {
            if (index_ < current_->count) {
                const std::string_view text = current_->text;
                const std::size_t start = index_ == 0 ? 0 : current_->ends[2 * index_ - 1];
                const std::size_t wordEnd = current_->ends[2 * index_];
                word = text.substr(start, wordEnd - start);
                definition = text.substr(wordEnd, current_->ends[2 * index_ + 1] - wordEnd);
                ++index_;
                return Fetch::Entry;
            }
            if (current_->ending != Fetch::Entry) return current_->ending;
        }
        current_ = TakeReady();
        index_ = 0;
    }
}

}  // namespace tolvek
