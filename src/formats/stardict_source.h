#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/article_file.h"
#include "formats/byte_stream.h"
#include "formats/companion_files.h"
#include "formats/format_source.h"
#include "formats/stardict_ifo.h"

namespace tolvek {

// A StarDict dictionary's files, each found beside the others without regard to case.
inline constexpr FilePart kStarDictFiles[] = {
    {{".ifo", ""}, true, true},
    {{".idx", ".idx.gz"}, true, false},
    {{".dict", ".dict.dz"}, true, false},
    {{".syn", ""}, false, false},
};

// A StarDict dictionary: the .ifo, the .idx (or .idx.gz), the .dict (or dictzip's .dict.dz)
// and, when there is one, the .syn. The entries are the .idx's in its order, then the .syn's in
// its order, each synonym with the article of the .idx entry it names. The .idx and .syn are
// read as streams and the articles chunk by chunk. No table of the .idx entries is kept for the
// synonyms (12 bytes an entry, 120 MB for ten million): the .syn is read ahead a batch at a
// time, and the places of the entries the batch names are found in one more reading of the
// .idx, in its order.
class StarDictSource : public FormatSource {
  public:
    // Synonyms read ahead at a time: 24 bytes each while their places are found, and one more
    // reading of the .idx a batch.
    static constexpr std::size_t kSynonymBatch = 1 << 20;

    // `utf8Path`: the .ifo, or one of the files beside it.
    explicit StarDictSource(const std::string& utf8Path, std::size_t synonymBatch = kSynonymBatch);
    SourceDescription Description() const override;
    FoundProperties Properties() const override;

  private:
    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override;
    bool ReadEntry() override;
    bool ReadIfo();
    bool ReadIndexEntry();
    bool ReadSynonym();
    // The places of the next synonyms' articles, read ahead; false after Fail().
    bool LoadPlaces();
    bool Article(std::uint64_t offset, std::uint32_t size, std::int64_t namedAt,
                 const std::string& namedIn);
    bool IndexTruncated(const std::string& path, std::int64_t at);

    std::string path_;  // as named: the .ifo or one of its companions
    std::string ifoPath_, idxPath_, dictPath_, synPath_;
    StarDictIfo ifo_;
    int offsetBytes_ = 4;
    std::string types_;
    ByteStream idx_;
    ByteStream syn_;
    ArticleFile dict_;
    bool inSynonyms_ = false;
    std::uint64_t idxEntries_ = 0;  // read in this reading
    // The next synonyms' articles, from places_[placeNext_] on, read ahead in synAhead_ and
    // found in idxAgain_.
    struct Place {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t index = 0;  // the .idx entry
    };
    std::size_t synonymBatch_;
    std::vector<Place> places_;
    std::size_t placeNext_ = 0;
    ByteStream synAhead_;
    ByteStream idxAgain_;
    std::string raw_;
};

}  // namespace tolvek
