#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/article_file.h"
#include "formats/companion_files.h"
#include "formats/source_failure.h"

namespace tolvek {

// A StarDict resource storage: the files of a dictionary's res folder in one database beside it,
// res.rifo (an .ifo under its own first line), res.ridx (or res.ridx.gz: each file's name, then
// its offset, 32 or 64 bits as the .rifo's idxoffsetbits says, and its size, in network byte
// order) and res.rdic (or dictzip's res.rdic.dz: the files one after another). The index is read
// whole when the storage opens, the names in one text and 24 bytes for each of them besides; a
// file's bytes are read from the data only when asked for, one file at a time.
class StarDictStorage {
  public:
    static constexpr FilePart kFiles[] = {
        {{".rifo", ""}, true, true},
        {{".ridx", ".ridx.gz"}, true, false},
        {{".rdic", ".rdic.dz"}, true, false},
    };

    struct Entry {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::int64_t indexAt = 0;  // its byte in the index, for a message
    };

    // `rifoPath`: the res.rifo. False with `failure` when it is no storage's .rifo, the index or
    // the data is missing, the index is cut short or does not inflate, or the data is a gzip file
    // that cannot be read at offsets.
    bool Open(const std::string& rifoPath, SourceFailure& failure);

    // The entry of `name` (as the index writes it, case counting); false when there is none.
    // The first of several of one name is taken.
    bool Find(std::string_view name, Entry& entry) const;
    // False with `failure` when the entry's bytes run past the data's end.
    bool InData(const Entry& entry, SourceFailure& failure) const;
    // The entry's bytes into `into`, which has room for its size; false with `failure`.
    bool Read(const Entry& entry, std::byte* into, SourceFailure& failure);

  private:
    struct Named {
        std::size_t nameStart = 0;
        std::size_t nameLength = 0;
        Entry entry;
    };
    std::string_view NameOf(const Named& named) const {
        return std::string_view(names_).substr(named.nameStart, named.nameLength);
    }
    bool ReadIndex(SourceFailure& failure);
    bool PastEnd(const Entry& entry, SourceFailure& failure) const;

    std::string ridxPath_, rdicPath_;
    int offsetBytes_ = 4;
    std::string names_;
    std::vector<Named> entries_;  // sorted by name
    ArticleFile data_;
};

}  // namespace tolvek
