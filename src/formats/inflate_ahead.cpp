/*
 * Raw deflate data is read in pieces, inflated into chunks and queued for one reader. Start sets
 * up the stream's state and a thread; the thread takes an empty buffer, fills it without holding
 * the lock and queues it, and Next trades the reader's used buffer for the oldest queued chunk.
 * The mutex guards the queue, the free buffers, their count, the stop flag and the caught
 * exception. The stream's state has no lock, since only the thread touches it, or only the caller
 * of Next when no thread runs. Start comes before the first Next.
 */
#include "formats/inflate_ahead.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "formats/read_progress.h"
#include "platform/read_only_file.h"

#ifdef TOLVEK_WITH_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace tolvek {
namespace {

constexpr std::size_t kRead = 1 << 18;

// One library's inflation of a raw deflate stream, a step at a time.
class Inflater {
  public:
    enum class Result { More, End, Broken };
    virtual ~Inflater() = default;
    // Keeps the pointer, not a copy: the bytes must stay in place until InputLeft() is 0.
    virtual void Input(const char* bytes, std::size_t size) = 0;
    virtual std::size_t InputLeft() const = 0;
    // Inflates into `out` what the input allows; `made` is how much.
    virtual Result Step(char* out, std::size_t room, std::size_t& made, std::string& detail) = 0;
};

class ZlibInflater : public Inflater {
  public:
    // Negative window bits make zlib expect bare deflate data, with no zlib or gzip header and no
    // checksum after it.
    ZlibInflater() { ready_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
    ~ZlibInflater() override {
        if (ready_) inflateEnd(&z_);
    }
    void Input(const char* bytes, std::size_t size) override {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        z_.avail_in = static_cast<uInt>(size);
    }
    std::size_t InputLeft() const override { return z_.avail_in; }
    Result Step(char* out, std::size_t room, std::size_t& made, std::string& detail) override {
        made = 0;
        if (!ready_) {
            detail = "inflateInit2";
            return Result::Broken;
        }
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z_, Z_NO_FLUSH);
        made = room - z_.avail_out;
        if (result == Z_STREAM_END) return Result::End;
        // Z_BUF_ERROR only says that this call could make no progress, which more input or room
        // may cure; Produce tells a stuck stream from a hungry one.
        if (result == Z_OK || result == Z_BUF_ERROR) return Result::More;
        detail = z_.msg ? z_.msg : "inflate";
        return Result::Broken;
    }

  private:
    z_stream z_{};
    bool ready_ = false;
};

#ifdef TOLVEK_WITH_ISAL
class IsalInflater : public Inflater {
  public:
    IsalInflater() : state_(std::make_unique<inflate_state>()) {
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_DEFLATE;
    }
    void Input(const char* bytes, std::size_t size) override {
        state_->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes));
        state_->avail_in = static_cast<std::uint32_t>(size);
    }
    std::size_t InputLeft() const override { return state_->avail_in; }
    Result Step(char* out, std::size_t room, std::size_t& made, std::string& detail) override {
        state_->next_out = reinterpret_cast<std::uint8_t*>(out);
        state_->avail_out = static_cast<std::uint32_t>(room);
        const int result = isal_inflate(state_.get());
        made = room - state_->avail_out;
        // Only negative results are errors. The stream's end is read from the block state below,
        // not from this result.
        if (result < 0) {
            detail = "isal_inflate " + std::to_string(result);
            return Result::Broken;
        }
        return state_->block_state == ISAL_BLOCK_FINISH ? Result::End : Result::More;
    }

  private:
    std::unique_ptr<inflate_state> state_;
};
#endif

std::unique_ptr<Inflater> FastestInflater() {
#ifdef TOLVEK_WITH_ISAL
    return std::make_unique<IsalInflater>();
#else
    return std::make_unique<ZlibInflater>();
#endif
}

}  // namespace

// The thread's side: the stream as far as it has been inflated.
struct InflateAhead::Work {
    ReadOnlyFile& file;
    const std::int64_t offset;
    ReadProgress* const progress;
    std::unique_ptr<Inflater> inflater = FastestInflater();
#ifdef TOLVEK_WITH_ISAL
    bool fastest = true;  // ISA-L has not refused the stream
#endif
    // The inflater points into this buffer, so it is refilled only once all its input is taken.
    std::string raw = std::string(kRead, '\0');
    // Initialised from `offset`, which therefore has to be declared before it.
    std::int64_t at = offset;  // where the next input is read
    std::uint64_t given = 0;   // bytes inflated for the reader so far
    std::uint64_t skip = 0;    // of what zlib inflates again, the bytes ISA-L gave already
    bool wantInput = true;
    std::string scratch;

    Work(ReadOnlyFile& f, std::int64_t o, ReadProgress* p) : file(f), offset(o), progress(p) {}

    // Fills `chunk.bytes` with the next kChunkBytes of the stream, or what is left of it.
    void Produce(Chunk& chunk);
};

void InflateAhead::Work::Produce(Chunk& chunk) {
    chunk.ending = Ending::None;
    chunk.detail.clear();
    chunk.bytes.resize(kChunkBytes);
    std::size_t filled = 0;
    while (filled < kChunkBytes && chunk.ending == Ending::None) {
        // Input is read only when the last step left room unfilled. A step that filled its room
        // may have more output pending inside the library, and reading at the file's end then
        // would report CutShort too early.
        if (wantInput && inflater->InputLeft() == 0) {
            std::string reason;
            const std::int64_t got = file.ReadAt(raw.data(), raw.size(), at, reason);
            if (got < 0) {
                chunk.ending = Ending::ReadFailed;
                chunk.detail = std::move(reason);
                break;
            }
            if (got == 0) {
                chunk.ending = Ending::CutShort;
                break;
            }
            at += got;
            if (progress) progress->bytesRead.store(at, std::memory_order_relaxed);
            inflater->Input(raw.data(), static_cast<std::size_t>(got));
        }
        char* out = chunk.bytes.data() + filled;
        std::size_t room = kChunkBytes - filled;
        // While zlib catches up, its output goes to scratch in pieces of at most kRead bytes, and
        // `filled` stands still.
        if (skip > 0) {
            scratch.resize(static_cast<std::size_t>(std::min<std::uint64_t>(skip, kRead)));
            out = scratch.data();
            room = scratch.size();
        }
        const std::size_t left = inflater->InputLeft();
        std::size_t made = 0;
        std::string detail;
        Inflater::Result result = inflater->Step(out, room, made, detail);
        // Neither input taken nor output made: the library is stuck on the stream.
        if (result == Inflater::Result::More && made == 0 && left > 0 &&
            inflater->InputLeft() == left) {
            result = Inflater::Result::Broken;
            detail = "inflate";
        }
#ifdef TOLVEK_WITH_ISAL
        if (result == Inflater::Result::Broken && fastest) {
            // zlib reads the stream from its start; what ISA-L gave before this step is kept.
            fastest = false;
            inflater = std::make_unique<ZlibInflater>();
            // `given` counts finished chunks only, so this chunk's part is added: with 2097152
            // bytes given and 300000 filled, zlib's first 2397152 bytes are dropped and the next
            // lands at 300000 in this chunk. What the refused step made is not counted, so zlib
            // makes it again.
            skip = given + filled;
            at = offset;
            wantInput = true;
            continue;
        }
#endif
        if (skip > 0)
            skip -= made;
        else
            filled += made;
        wantInput = made < room;
        if (result == Inflater::Result::End) {
            // An end inside the skipped part means zlib found a shorter stream than was already
            // handed out, so it counts as broken.
            chunk.ending = skip > 0 ? Ending::Broken : Ending::End;
            if (skip > 0) chunk.detail = "inflate";
        } else if (result == Inflater::Result::Broken) {
            chunk.ending = Ending::Broken;
            chunk.detail = std::move(detail);
        }
    }
    // The last chunk may be short or even empty; whatever was inflated before a failure is still
    // given.
    chunk.bytes.resize(filled);
    given += filled;
}

InflateAhead::InflateAhead() = default;

InflateAhead::~InflateAhead() {
    Stop();
}

void InflateAhead::Start(ReadOnlyFile& file, std::int64_t offset, ReadProgress* progress) {
    // An earlier thread must be joined before its Work is replaced; after that the fields below
    // can be reset without the lock.
    Stop();
    work_ = std::make_unique<Work>(file, offset, progress);
    ready_.clear();
    thrown_ = nullptr;
    made_ = 0;
    stop_ = false;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No second thread: Next() inflates each chunk when it is asked for, with the same
        // result.
    }
}

void InflateAhead::Stop() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that the thread cannot miss it between testing its condition and
        // going to sleep. A chunk being inflated is finished before the join returns.
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool InflateAhead::TakeFree(std::string& bytes) {
    std::unique_lock lock(mutex_);
    // With kChunks buffers handed out and none free, the thread sleeps here until Next returns one
    // or Stop is called.
    changed_.wait(lock, [&] { return stop_ || !free_.empty() || made_ < kChunks; });
    if (stop_) return false;
    if (!free_.empty()) {
        bytes.swap(free_.back());
        free_.pop_back();
    } else {
        ++made_;
    }
    return true;
}

void InflateAhead::Run() {
    Ending ending = Ending::None;
    while (ending == Ending::None) {
        Chunk chunk;
        if (!TakeFree(chunk.bytes)) return;
        std::exception_ptr thrown;
        try {
            work_->Produce(chunk);
        } catch (...) {
            // Out of memory for a chunk: the reader meets it where it would have inflated it.
            thrown = std::current_exception();
            chunk.ending = Ending::Broken;
        }
        ending = chunk.ending;
        {
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(chunk));
            // Stored under the same lock as its chunk, so the reader never sees that chunk without
            // the exception.
            thrown_ = thrown;
        }
        changed_.notify_all();
    }
}

void InflateAhead::Next(Chunk& chunk) {
    if (!thread_.joinable()) {
        work_->Produce(chunk);
        return;
    }
    std::unique_lock lock(mutex_);
    if (chunk.bytes.capacity() > 0) free_.push_back(std::move(chunk.bytes));
    changed_.notify_all();
    // Must not be reached after the last chunk: the thread has ended by then and nothing would end
    // the wait.
    changed_.wait(lock, [&] { return !ready_.empty(); });
    chunk = std::move(ready_.front());
    ready_.pop_front();
    // Chunks queued before the failure are delivered first; the exception comes out only when the
    // chunk just taken was the last.
    if (ready_.empty() && thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

}  // namespace tolvek
