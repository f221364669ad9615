#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/chunk_cache.h"
#include "formats/dictzip_chunks.h"
#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

// A dictionary's articles read at their offsets: a plain .dict, or a .dict.dz compressed by
// dictzip, whose chunks are inflated on their own and kept (ChunkCache).
class ArticleFile {
  public:
    enum class Result { Read, PastEnd, Failed };

    ArticleFile() = default;
    ArticleFile(const ArticleFile&) = delete;
    ArticleFile& operator=(const ArticleFile&) = delete;

    // False with `reason` (the system's text) when the file does not open; a gzip file without
    // dictzip's chunk table opens but NotDictzip() tells, and no article can be read from it.
    bool Open(const std::string& utf8Path, std::string& reason);
    bool Close(std::string& reason);
    const FileIdentity& Identity() const { return file_.Identity(); }
    bool NotDictzip() const { return notDictzip_; }
    // With NotDictzip(): the chunk table is there, but the file ends before its chunks do.
    bool CutShort() const { return layout_.CutShort(); }
    std::uint64_t CutAt() const { return layout_.cutAt; }
    std::uint64_t ListedEnd() const { return layout_.listedEnd; }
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
    void ExpectRead(std::uint64_t offset, std::uint32_t size) { chunks_.ExpectRead(offset, size); }
    // Gives back the space of a long article read by the Read in place, once its text has
    // been used.
    void ForgetLongRead() {
        if (joined_.capacity() > kKeptCapacity) std::string().swap(joined_);
    }
    const std::string& Reason() const { return reason_; }
    bool BrokenChunk() const { return broken_; }
    // The compressed file's byte where the broken chunk starts.
    std::int64_t BrokenAt() const { return brokenAt_; }
    // The next chunk read since the opening that inflated to more than its length (cut to it):
    // the compressed file's byte where it starts, and its length (the last chunk's is what the
    // file's size leaves it). False when none is waiting.
    bool TakeOverlongChunk(std::int64_t& at, std::uint32_t& length);

  private:
    static constexpr std::size_t kKeptCapacity = 1 << 22;

    // The chunk inflated; nullptr after a failure, which it records.
    const std::vector<char>* Chunk(std::size_t index);

    // Declared before the cache, whose thread reads them until the cache stops.
    ReadOnlyFile file_;
    DictzipLayout layout_;
    ChunkCache chunks_;
    bool compressed_ = false;
    bool notDictzip_ = false;
    std::uint64_t size_ = 0;
    std::string joined_;  // an article read by the copying Read for the one in place
    std::string reason_;
    bool broken_ = false;
    std::int64_t brokenAt_ = -1;
    std::vector<bool> overlongSeen_;     // per chunk
    std::vector<std::size_t> overlong_;  // not taken yet
};

// Opens `file` at `utf8Path` for its articles: false with `failure` (at `step`) when it does not
// open, or when it is a gzip file whose chunks cannot be read by their offsets.
bool OpenForArticles(ArticleFile& file, const std::string& utf8Path, SourceFailure::Step step,
                     SourceFailure& failure);

}  // namespace tolvek
