#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/read_only_file.h"

namespace tolvek {

// Where the chunks of a .dict.dz lie: dictzip writes a gzip file whose header lists the
// compressed length of every fixed-size chunk, each flushed so that it inflates on its own.
struct DictzipLayout {
    std::uint32_t chunkLength = 0;
    std::vector<std::uint64_t> chunkStarts;  // compressed offsets, one past the last too
    std::uint64_t size = 0;                  // the inflated size
    // A table whose chunks run past the file's end: the file is cut short at its size, and the
    // table's chunks end at listedEnd. No chunks are laid out then.
    std::uint64_t cutAt = 0;
    std::uint64_t listedEnd = 0;

    std::size_t Chunks() const { return chunkStarts.empty() ? 0 : chunkStarts.size() - 1; }
    bool CutShort() const { return listedEnd != 0; }
};

// Reads the layout from the gzip header (RFC 1952) with dictzip's "RA" extra field. False with
// `reason` when the file could not be read; a layout without chunks when it is a gzip file
// without that table, or one cut short (CutShort()) when the table's chunks run past its end.
bool ReadDictzipLayout(ReadOnlyFile& file, DictzipLayout& layout, std::string& reason);

// One thread's means of inflating chunks: libdeflate where the build has it, a zlib stream for
// what libdeflate does not take (and for its words on what is broken), and room for the
// compressed bytes.
class ChunkInflater {
  public:
    // Overlong: inflated, but to more than the chunk's length; `text` holds that length only.
    enum class Result { Done, Overlong, ReadFailed, Broken };

    ChunkInflater();
    ~ChunkInflater();
    ChunkInflater(const ChunkInflater&) = delete;
    ChunkInflater& operator=(const ChunkInflater&) = delete;
    // False when zlib could not be set up.
    bool Ready() const;

    // Chunk `index` of `file` into `text`, reading the file while holding `fileMutex` (on
    // Windows a read moves the file's one position). `reason`: the system's or zlib's text of
    // a failure.
    Result Inflate(ReadOnlyFile& file, std::mutex& fileMutex, const DictzipLayout& layout,
                   std::size_t index, std::vector<char>& text, std::string& reason);

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::vector<char> packed_;
};

}  // namespace tolvek
