#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    struct Cached {
        std::size_t index = SIZE_MAX;
        std::uint64_t lastUse = 0;
        std::uint32_t nextUse = kNever;  // the plan's position where it is wanted next
        std::vector<char> text;
    };
    // The plan's position of a read of chunk `index`, or kNever when the read is not the plan's
    // next one.
    std::uint32_t FollowPlan(std::size_t index);
    // Where to inflate a chunk that is not cached, following the plan or the last uses.
    Cached* SlotToFill();
    void PreparePlan();

    struct Inflater;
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
    std::size_t planned_ = SIZE_MAX;  // the position of the last read that followed the plan
    std::string reason_;
    bool broken_ = false;
    std::int64_t brokenAt_ = -1;
};

}  // namespace tolvek
