#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats/dictzip_chunks.h"

namespace tolvek {

// The inflated chunks of a .dict.dz that are kept, and a thread that inflates ahead of the
// reads the chunks they will want next. Inflating takes longer than anything else done with an
// article, and an index sorted by word names the articles mostly in order but jumps back and
// forth: XMLittre's index reaches its 1,752 chunks 8,656 times.
//
// Without a plan the chunks last used are kept (with 32 XMLittre's were inflated 3,262 times,
// with 256, 2,550). The cache starts at kFirstCachedChunks and grows by kCachedChunksGrowth
// for each chunk inflated again, up to kCachedChunks (at most 16 MB), so a dictionary read in
// order (dictd's) keeps it small.
//
// A source that knows where its next pass will read (StarDict's words pass reads the whole
// index) tells it with ExpectRead. That pass then keeps the chunks it will want again soonest
// and drops at once those it will not want again: XMLittre's chunks are inflated 1,992 times.
// Reads that leave the plan (a file changed between the passes) are served alike; only the
// choice of what to keep suffers.
//
// The ahead thread inflates the plan's next chunks, or without a plan, while the reads go on
// in order, the chunks after the last one read, so that inflating overlaps with what the reader
// does with the articles. A chunk that thread cannot inflate is left to the reader, whose
// failure is the one reported.
class ChunkCache {
  public:
    ChunkCache() = default;
    ~ChunkCache();
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;

    // Serves the chunks of `file`, laid out as `layout`; both stay as they are until Stop().
    // A plan made before is followed from the first read on. False with `reason` when zlib
    // cannot be set up.
    bool Start(ReadOnlyFile& file, const DictzipLayout& layout, std::string& reason);
    // Stops the ahead thread and lets the kept chunks go; the plan stays.
    void Stop();

    // The next pass reads the `size` bytes at `offset` after those expected before.
    void ExpectRead(std::uint64_t offset, std::uint32_t size);

    // Chunk `index` inflated, valid until the next call; `overlong` when it inflated to more
    // than its length, which is cut. nullptr when the file could not be read or, with `broken`,
    // when the chunk does not inflate; `reason` the system's or zlib's text.
    const std::vector<char>* Chunk(std::size_t index, bool& broken, bool& overlong,
                                   std::string& reason);

  private:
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
        bool overlong = false;           // inflated to more than its length
        std::vector<char> text;
    };

    void PreparePlan();
    bool Following() const { return !recording_ && !plan_.empty(); }
    // With mutex_ held, from here on. The plan's position of a read of chunk `index`, or kNever
    // when the read is not the plan's next one.
    std::uint32_t FollowPlan(std::size_t index);
    // Where to inflate a chunk that is not kept: following the plan, or else the last uses.
    // For the ahead thread, for the chunk wanted at plan position `wantedAt`: never the slot
    // the reader holds, nor a chunk wanted sooner; nullptr when there is none.
    Cached* SlotToFill(bool ahead, std::size_t wantedAt = 0);
    void Empty(Cached& slot);
    // Makes `slot` the one that chunk `index` is being inflated into (busy until it is done).
    void Claim(Cached& slot, std::size_t index, std::uint32_t nextUse);
    // The chunk the ahead thread inflates next, and with a plan where it is wanted; SIZE_MAX
    // when none is wanted now.
    std::size_t ChunkWantedAhead(std::size_t& wantedAt) const;
    void StartAhead();
    void StopAhead();
    void InflateAhead();

    ReadOnlyFile* file_ = nullptr;
    const DictzipLayout* layout_ = nullptr;
    std::unique_ptr<ChunkInflater> inflater_;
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

    // mutex_ guards the cache and where the reader is, which both threads use; fileMutex_ the
    // file's reads.
    std::mutex mutex_;
    std::mutex fileMutex_;
    std::condition_variable changed_;
    std::unique_ptr<ChunkInflater> aheadInflater_;
    std::thread ahead_;
    bool stop_ = false;
};

}  // namespace tolvek
