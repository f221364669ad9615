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
// read as streams and the articles chunk by chunk; only with a .syn is each .idx entry's place
// in the .dict (12 bytes) kept, for the synonyms that name it.
class StarDictSource : public FormatSource {
  public:
    // `utf8Path`: the .ifo, or one of the files beside it.
    explicit StarDictSource(const std::string& utf8Path);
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
    std::vector<std::uint64_t> offsets_;  // with a .syn: each .idx entry's article
    std::vector<std::uint32_t> sizes_;
    std::string raw_;
};

}  // namespace tolvek
