#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/slob_bins.h"
#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

// An Aard 2 dictionary (.slob): its header (tags, content types, compression), its references
// (each a key naming an item of a bin) and its store of compressed bins. Small reads go through
// a few cached blocks of the file; of the bins, the one being read is kept decoded, and the
// next few of a planned order are decoded ahead.
class SlobFile {
  public:
    struct Ref {
        std::string key;
        std::uint32_t bin = 0;
        std::uint16_t item = 0;
    };

    bool Open(const std::string& utf8Path, SourceFailure& failure);
    bool Close(std::string& reason) { return file_.Close(reason); }
    const FileIdentity& Identity() const { return file_.Identity(); }

    const std::map<std::string, std::string, std::less<>>& Tags() const { return tags_; }
    std::uint32_t RefCount() const { return refCount_; }
    // The content type of a bin's item ("text/html", "image/png" …); empty for none.
    std::string_view ContentType(std::uint32_t bin, std::uint16_t item) const;

    bool ReadRef(std::uint32_t index, Ref& ref, SourceFailure& failure);
    // Reads every key once and keeps those of items that are no text (pictures, style sheets),
    // the dictionary's resources, as a hash and their item's place (16 bytes a resource).
    bool ListResources(SourceFailure& failure);
    // The resource a name names, as an article writes it; false when none.
    bool FindResource(std::string_view name, Ref& ref) const;

    // The item's bytes; the bin stays decoded for the next item of it.
    bool ReadItem(std::uint32_t bin, std::uint16_t item, std::string& content,
                  SourceFailure& failure);
    // The same as a view into the decoded bin, valid until the next item is read.
    bool ReadItem(std::uint32_t bin, std::uint16_t item, std::string_view& content,
                  SourceFailure& failure);
    // The bins the items will be read from, in order: while one is read, the next kAhead are
    // decoded on threads of their own. A bin out of this order is decoded when it is read.
    void PlanBins(std::vector<std::uint32_t> bins);

    static constexpr std::size_t kAhead = 2;

  private:
    struct DecodedBin {
        bool ok = false;
        std::string bytes;
        std::string detail;
    };
    struct Ahead {
        std::uint32_t bin;
        std::int64_t at;  // where its compressed bytes start
        std::future<DecodedBin> decoded;
    };

    // Where a bin's compressed bytes start, and the bytes.
    bool ReadStored(std::uint32_t bin, std::int64_t& at, std::string& stored,
                    SourceFailure& failure);
    // Starts decoding the planned bins that follow `bin`, up to kAhead of them.
    void DecodeAhead(std::uint32_t bin);
    bool Read(std::int64_t offset, std::size_t size, std::string& out, SourceFailure& failure);
    bool Fail(SourceFailure& failure, SourceFailure::Problem problem, std::int64_t offset,
              long long value = 0, std::string detail = {});
    std::uint64_t Number(std::int64_t offset, std::size_t bytes, SourceFailure& failure, bool& ok);

    struct Block {
        std::int64_t start = -1;
        std::string bytes;
        std::uint64_t used = 0;
    };

    std::string path_;
    ReadOnlyFile file_;
    std::int64_t size_ = 0;
    std::array<Block, 16> blocks_;
    std::uint64_t clock_ = 0;
    SlobCompression compression_ = SlobCompression::Stored;
    std::map<std::string, std::string, std::less<>> tags_;
    std::vector<std::string> contentTypes_;
    std::uint32_t refCount_ = 0;
    std::int64_t refPositions_ = 0, refData_ = 0;
    std::uint32_t binCount_ = 0;
    std::int64_t binPositions_ = 0, binData_ = 0;
    std::vector<std::uint32_t> binTypesStart_;  // each bin's first item in types_
    std::vector<std::uint8_t> types_;           // every item's content type, bin after bin
    struct Resource {
        std::uint64_t hash;
        std::uint32_t bin;
        std::uint16_t item;
        bool operator<(const Resource& other) const { return hash < other.hash; }
    };
    std::vector<Resource> resources_;
    std::uint32_t decodedBin_ = UINT32_MAX;
    std::string decoded_;
    std::string stored_;
    std::vector<std::uint32_t> plan_;
    std::size_t planned_ = 0;    // where in plan_ the bin being read is
    std::size_t submitted_ = 0;  // the plan's bins before this one are decoded or decoding
    std::deque<Ahead> ahead_;
};

}  // namespace tolvek
