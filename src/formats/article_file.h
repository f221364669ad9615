#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/read_only_file.h"

namespace tolvek {

// A dictionary's articles read at their offsets: a plain .dict, or a .dict.dz compressed by
// dictzip, whose gzip header lists the compressed length of every fixed-size chunk so that a
// chunk can be inflated on its own. The chunks last used are kept: an index sorted by word names
// the articles mostly in order but jumps back and forth, and inflating takes longer than
// anything else done with an article. (XMLittre's index reaches its 1,752 chunks 8,656 times:
// with 32 kept they were inflated 3,262 times, with 256, 2,550.) The cache starts at
// kFirstCachedChunks and grows by kCachedChunksGrowth for each chunk inflated again, up to
// kCachedChunks (at most 16 MB), so a dictionary read in order (dictd's) keeps it small.
//
// A source that knows where its next pass will read (StarDict's words pass reads the whole
// index) tells it with ExpectRead. That pass then keeps the chunks it will want again soonest
// instead of those it used last, and drops at once the chunks it will not want again: XMLittre's
// 256 chunks kept are inflated 1,992 times instead of 2,550. Reads that leave the plan (a file
// changed between the passes) are served alike, and only the choice of what to keep suffers.
// A thread of its own inflates ahead of the reads the chunks they will want next: the plan's
// next ones, or without a plan, while the reads go on in order (dictd's), the chunks after the
// last. Inflating then overlaps with what the reader does with the articles. A chunk that
// thread cannot inflate is left to the reader, whose failure is the one reported.
class ArticleFile {
  public:
    enum class Result { Read, PastEnd, Failed };

    ArticleFile();
    ~ArticleFile();
    ArticleFile(const ArticleFile&) = delete;
    ArticleFile& operator=(const ArticleFile&) = delete;

    // False with `reason` (the system's text) when the file does not open; a gzip file without
    // dictzip's chunk table opens but NotDictzip() tells, and no article can be read from it.
    bool Open(const std::string& utf8Path, std::string& reason);
    bool Close(std::string& reason);
    const FileIdentity& Identity() const { return file_.Identity(); }
    bool NotDictzip() const { return notDictzip_; }
    bool Compressed() const { return compressed_; }
    // The size of the text the articles are in: the file's, or the inflated size of a .dz.
    std::uint64_t Size() const { return size_; }

    // The `size` bytes at `offset` into `out`. PastEnd when they run past Size(); Failed with
    // Reason() when the file could not be read, or BrokenChunk() when a chunk does not inflate.
    Result Read(std::uint64_t offset, std::uint32_t size, std::string& out);
    // The same bytes in place where they lie in one inflated chunk, without a copy; `text` is
    // valid until the next Read.
    Result Read(std::uint64_t offset, std::uint32_t size, std::string_view& text);
    // The next pass reads the `size` bytes at `offset` after those expected before. The plan
    // made by one pass's calls is followed from the next opening on.
    void ExpectRead(std::uint64_t offset, std::uint32_t size);
    const std::string& Reason() const { return reason_; }
    bool BrokenChunk() const { return broken_; }
    // The compressed file's byte where the broken chunk starts.
    std::int64_t BrokenAt() const { return brokenAt_; }

  private:
    bool ReadHeader(std::string& reason);
    // The chunk inflated, from the cache or the file; nullptr after a failure.
    const std::vector<char>* Chunk(std::size_t index);
    static constexpr std::size_t kFirstCachedChunks = 32;
    static constexpr std::size_t kCachedChunksGrowth = 8;
    static constexpr std::size_t kCachedChunks = 256;
    static constexpr std::uint32_t kNotCached = UINT32_MAX;
    static constexpr std::uint32_t kNever = UINT32_MAX;
    // A plan of more chunk changes than this (16 MB, and as much again for where each chunk is
    // wanted next) is not kept: the cache then keeps the chunks used last.
    static constexpr std::size_t kLongestPlan = std::size_t{1} << 22;
    // How many of the plan's next positions the ahead thread looks at: enough that it inflates
    // the chunks of a jump before the reader gets there.
    static constexpr std::size_t kPositionsAhead = 128;
    // Without a plan, how many chunks after the last one read.
    static constexpr std::size_t kChunksAhead = 4;
    struct Cached {
        std::size_t index = SIZE_MAX;
        std::uint64_t lastUse = 0;
        std::uint32_t nextUse = kNever;  // the plan's position where it is wanted next
        bool busy = false;               // being inflated: neither read nor taken meanwhile
        std::vector<char> text;
    };
    enum class Inflated { Done, ReadFailed, Broken };
    struct Inflater;

    // With mutex_ held, from here on. The plan's position of a read of chunk `index`, or kNever
    // when the read is not the plan's next one.
    std::uint32_t FollowPlan(std::size_t index);
    // Where to inflate a chunk that is not cached: following the plan, or else the last uses.
    // For the ahead thread, for the chunk wanted at plan position `wantedAt`: never the slot
    // the reader holds, nor a chunk wanted sooner; nullptr when there is none.
    Cached* SlotToFill(bool ahead, std::size_t wantedAt = 0);
    void Empty(Cached& slot);
    void PreparePlan();
    bool Following() const { return !recording_ && !plan_.empty(); }
    // The chunk the ahead thread inflates next, and with a plan where it is wanted; SIZE_MAX
    // when none is wanted now.
    std::size_t ChunkWantedAhead(std::size_t& wantedAt) const;

    // Chunk `index` into `text` by either thread, with its own inflater and buffer; `reason`
    // is the system's or zlib's text of a failure.
    Inflated Inflate(std::size_t index, std::vector<char>& text, Inflater& inflater,
                     std::vector<char>& packed, std::string& reason);
    void StartAhead();
    void StopAhead();
    void InflateAhead();

    ReadOnlyFile file_;
    std::unique_ptr<Inflater> inflater_;
    bool compressed_ = false;
    bool notDictzip_ = false;
    std::uint64_t size_ = 0;
    std::uint32_t chunkLength_ = 0;
    std::vector<std::uint64_t> chunkStarts_;  // compressed offsets, one past the last too
    std::vector<char> packed_;
    std::string joined_;  // an article read by the copying Read for the one in place
    std::vector<Cached> cache_;
    std::vector<std::uint32_t> slotOf_;              // each chunk's place in cache_, or kNotCached
    std::vector<bool> inflatedBefore_;               // per chunk
    std::size_t cachedChunks_ = kFirstCachedChunks;  // how many may be kept now
    std::uint64_t uses_ = 0;
    // The chunks the next pass will read, in its order (a chunk read by articles one after
    // another once), and per position the one where the same chunk is wanted again.
    std::vector<std::uint32_t> plan_;
    std::vector<std::uint32_t> nextUse_;
    bool recording_ = false;
    bool planTooLong_ = false;
    std::size_t planned_ = SIZE_MAX;   // the position of the last read that followed the plan
    std::uint32_t held_ = kNotCached;  // the slot whose text the reader may still be reading
    std::size_t lastRead_ = SIZE_MAX;  // the chunk the reader took last
    bool inOrder_ = false;             // and the one it took before was the chunk before it

    // mutex_ guards the cache and the plan's position, which both threads use; fileMutex_ the
    // file's reads (on Windows a read moves the file's one position).
    std::mutex mutex_;
    std::mutex fileMutex_;
    std::condition_variable changed_;
    std::unique_ptr<Inflater> aheadInflater_;
    std::vector<char> aheadPacked_;
    std::thread ahead_;
    bool stop_ = false;
    std::string reason_;
    bool broken_ = false;
    std::int64_t brokenAt_ = -1;
};

}  // namespace tolvek
