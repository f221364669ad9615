#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/format_source.h"
#include "formats/mdict_file.h"

namespace tolvek {

class AnsiDecoder;

// An MDict dictionary (.mdx, versions 1.x and 2.x): every key an entry, in the file's order,
// with the record its offset names. The header's Title and Description are its full name and
// about text, its StyleSheet's `N` marks are replaced by their opening and closing texts, and
// a record "@@@LINK=target" gives the definition of the key it names (the entry keeps its own
// word). Keys and records are read a block at a time; only for links is each key's place kept,
// as a hash and two offsets, the first time a link is met.
class MdxSource : public FormatSource {
  public:
    explicit MdxSource(std::string utf8Path);
    ~MdxSource() override;
    SourceDescription Description() const override;
    FoundProperties Properties() const override;
    bool TakeNotice(SourceNotice& notice) override;

  private:
    struct Key {
        std::uint64_t offset = 0;
        std::string bytes;
    };
    struct Place {
        std::uint64_t hash = 0;
        std::uint64_t offset = 0;
        std::uint64_t end = 0;
        bool operator<(const Place& other) const { return hash < other.hash; }
    };

    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override { return !pending_; }
    bool ReadEntry() override;
    bool ReadPending();
    // The record's text, its links followed, in UTF-8.
    bool RecordText(std::uint64_t offset, std::uint64_t end, const std::string& word,
                    std::string& text);
    bool FindKey(std::string_view target, Place& place);
    bool BuildPlaces();
    std::string Text(std::string_view bytes);
    std::string Styled(const std::string& text) const;
    void Notice(std::string text);

    std::string path_;
    MdictFile file_;
    MdictFile::KeyCursor cursor_;
    std::unique_ptr<AnsiDecoder> ansi_;
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> styles_;
    bool html_ = true;
    bool pending_ = false;
    Key current_, next_;
    std::string record_;
    std::vector<Place> places_;
    bool placesBuilt_ = false;
    bool firstReading_ = true;
    bool recordsRead_ = false;
    std::deque<SourceNotice> notices_;
};

}  // namespace tolvek
