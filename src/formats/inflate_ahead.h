#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvek {

class ReadOnlyFile;
struct ReadProgress;

// A file's raw deflate stream inflated on a thread of its own, a few chunks ahead of its
// reader, so that inflating overlaps with parsing what it gives. On Linux ISA-L inflates, two
// to three times as fast as zlib; where it refuses the stream, zlib inflates it again from the
// start, to read what it reads and to say why it stops where it does. At most kChunks chunks
// of kChunkBytes are held.
class InflateAhead {
  public:
    // How the stream ended, given with its last chunk.
    enum class Ending {
        None,        // more chunks follow
        End,         // the stream's last block
        ReadFailed,  // the file could not be read: `detail` is the system's reason
        CutShort,    // the file ends before the stream's last block
        Broken,      // the stream is no deflate stream: `detail` is the library's word
    };
    struct Chunk {
        std::string bytes;
        Ending ending = Ending::None;
        std::string detail;
    };

    static constexpr std::size_t kChunks = 4;
    static constexpr std::size_t kChunkBytes = 1 << 20;

    InflateAhead();
    ~InflateAhead();
    InflateAhead(const InflateAhead&) = delete;
    InflateAhead& operator=(const InflateAhead&) = delete;

    // Starts inflating the stream that begins at `offset` of `file`, which only the thread
    // reads until Stop(); `progress` (may be null) follows the bytes read.
    void Start(ReadOnlyFile& file, std::int64_t offset, ReadProgress* progress);
    // The next chunk, in the stream's order; its old bytes are kept for a later chunk. After a
    // chunk whose ending is not None, none follows. Rethrows what inflating threw (running out
    // of memory), at the chunk it was inflating.
    void Next(Chunk& chunk);
    // Ends the thread; the file is the caller's again.
    void Stop();

  private:
    struct Work;
    void Run();
    // A buffer for the thread to fill; false once it is asked to stop.
    bool TakeFree(std::string& bytes);

    std::unique_ptr<Work> work_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> ready_;
    std::vector<std::string> free_;
    std::size_t made_ = 0;       // buffers handed out so far, at most kChunks besides the reader's
    std::exception_ptr thrown_;  // by the thread, with its last chunk
    bool stop_ = false;
    std::thread thread_;  // none when it could not be started: then Next() inflates itself
};

}  // namespace tolvek
