#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "formats/entry_source.h"

namespace tolvek {

class TSourceReader;

// Reads the entries of one pass on a thread of its own, a few batches ahead of the caller,
// so reading, splitting and decoding the source overlap with SQLite's work on the run's
// thread. The caller sees exactly what the pass's own loop over the reader would give: the
// same entries in the same order, and an unreadable source at the same entry.
//
// The reader (or the feed) belongs to the prefetcher from construction until Finish(); then it
// is the caller's again, at the end of the pass or with its failure, as the loop left it. At
// most kBatches batches of about kBatchBytes are held, plus the longest entry.
class EntryPrefetcher {
  public:
    enum class Lines {
        Word,               // the words pass: word read, definition and separator skipped
        WordAndDefinition,  // the definitions pass: word and definition read
    };
    // Entry, End (the source has ended, or maxEntries have been read), or Failed (an entry
    // began but could not be read): what the entry source it reads for gives.
    using Fetch = EntrySource::Fetch;

    // Where the reading thread takes the entries from.
    class Feed {
      public:
        virtual ~Feed() = default;
        // Appends the next entry's word and then its definition to `text`, with `wordEnd` set
        // where the word ends; End or Failed when there is none (what it appended is dropped).
        virtual Fetch Append(std::string& text, std::size_t& wordEnd) = 0;
    };

    // Reads at most `maxEntries` entries; after the last of them the reader is asked once
    // more whether it is at its end, as the pass's loop asks before it stops.
    EntryPrefetcher(TSourceReader& reader, Lines lines,
                    long long maxEntries = std::numeric_limits<long long>::max());
    // Reads the entries `feed` gives until it gives none.
    explicit EntryPrefetcher(Feed& feed);
    ~EntryPrefetcher();
    EntryPrefetcher(const EntryPrefetcher&) = delete;
    EntryPrefetcher& operator=(const EntryPrefetcher&) = delete;

    // The next entry. The texts stay valid until the next call; `definition` is empty in the
    // words pass. After End or Failed every call gives the same again.
    Fetch Next(std::string_view& word, std::string_view& definition);

    // Waits for the reading thread, hands the reader back, and rethrows what reading threw
    // (running out of memory for a line), where the pass's own loop would have thrown it.
    void Finish();

    static constexpr std::size_t kBatches = 4;
    static constexpr std::size_t kBatchBytes = 1 << 20;
    static constexpr std::size_t kBatchEntries = 4096;

  private:
    // Entries' texts one after the other in one buffer: slots of their own would each keep
    // the capacity of the longest line they ever held.
    struct Batch {
        std::string text;
        std::vector<std::size_t> ends;  // per entry: end of the word, end of the definition
        std::size_t count = 0;
        Fetch ending = Fetch::Entry;  // End or Failed once the pass has no more entries
        std::exception_ptr error;
    };

    void Start();
    void Produce();
    // Reads entries into `batch` until it is full or the pass has no more entries.
    void Fill(Batch& batch);
    Batch* TakeReady();

    std::unique_ptr<Feed> readerFeed_;  // when made over a reader
    Feed& feed_;
    std::vector<Batch> batches_;
    Batch* current_ = nullptr;
    std::size_t index_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch*> free_;   // for the reading thread to fill
    std::vector<Batch*> ready_;  // filled, in source order
    bool stop_ = false;
    std::thread thread_;  // none when it could not be started: then Next() reads itself
    bool finished_ = false;
};

}  // namespace tolvek
