#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dsl_lines.h"
#include "formats/lsd_file.h"
#include "formats/read_progress.h"
#include "formats/source_failure.h"

namespace tolvek {

class DslAbbreviations;

// A card's lines in one text, each ending where `ends` says: a card changes threads in two
// blocks, whatever its lines.
struct LsdCardText {
    std::string text;
    std::vector<std::size_t> ends;
    void Clear() {
        text.clear();
        ends.clear();
    }
};

// A Lingvo dictionary's headings and articles as the lines of the DSL file it was compiled
// from: the headings of one article in a row, each on its line, then the article's lines
// indented. Lingvo took the cards' comments and subentries out when it compiled them: what
// looks like one in an article ("{{", "@") is text, shown as written.
class LsdCards : public DslLineSource {
  public:
    LsdCards(LsdFile& file, const std::string& path, ReadProgress* progress)
        : file_(file), path_(path), progress_(progress) {}

    bool NextLine(std::string& line) override;
    // The next card's lines at once, in place of what `card` held; false at the end or after a
    // failure.
    bool NextCard(LsdCardText& card);
    // The longest article read, in bytes.
    void SetValueLimit(std::size_t bytes) { limit_ = bytes; }
    // Without them (the words pass) each card's body is a stand-in: the entries are the same.
    void SetArticlesWanted(bool wanted) { articlesWanted_ = wanted; }
    bool Failed() const { return failed_; }
    const SourceFailure& Failure() const { return failure_; }

  private:
    bool NextHeading(LsdHeading& heading);
    bool FillCard();
    // An article's line, indented; true when it shows anything.
    bool AddBodyLine(std::u16string_view piece);

    LsdFile& file_;
    const std::string& path_;
    ReadProgress* progress_;
    std::size_t limit_ = 1'000'000'000;
    bool articlesWanted_ = true;
    std::uint32_t page_ = 0;
    std::vector<LsdHeading> headings_;
    std::size_t nextHeading_ = 0;
    std::uint64_t read_ = 0;  // headings
    LsdHeading heldHeading_;  // the first of the next card, read with the one before
    bool held_ = false;
    std::u16string text_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool failed_ = false;
    SourceFailure failure_;
};

// The abbreviations of the dictionary at `lsdUtf8Path`, from NAME_abrv.lsd beside it (an
// abbreviation dictionary, or any LSD), for its "[p]" labels; the file's path, empty when there
// is none. One that does not read gives none.
std::string ReadLsdAbbreviations(const std::string& lsdUtf8Path, DslAbbreviations& abbreviations);

}  // namespace tolvek
