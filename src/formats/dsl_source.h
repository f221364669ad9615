#pragma once

#include <memory>
#include <string>

#include "formats/dsl_abbreviations.h"
#include "formats/dsl_card_reader.h"
#include "formats/dsl_companions.h"
#include "formats/dsl_encoding.h"
#include "formats/dsl_lines.h"
#include "formats/streamed_source.h"

namespace tolvek {

// A DSL dictionary, .dsl or .dsl.dz: every headword of a card an entry with the card's body as
// HTML, "[s]" media as references by the names the cards write. The encoding is the one the
// file's byte-order mark, header or text shows; only a file that shows none is read in the
// encoding the user chose. The files "#INCLUDE" names are read where it stands, the
// abbreviations of NAME_abrv.dsl give "[p]" labels their full forms, and NAME.ann is the about
// text. What the format's compiler refuses (a card without body, a tag or bracket left open, a
// missing #NAME ...) is an error, told at its line and column, what it takes with a word (a
// headword of two cards) a warning; every card is read all the same.
class DslSource : public StreamedSource {
  public:
    DslSource(const std::string& utf8Path, TextDecoding decoding)
        : StreamedSource(utf8Path), decoding_(decoding) {}
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return properties_; }

  private:
    bool StartReading(MarkupByteSource& bytes, std::string_view head) override;
    Got Advance(std::string& word, std::string& definition, SourceNotice& notice) override;
    void StopReading() override;
    Got Took(DslCardReader::Step step, DslEntry& entry, const DslProblem& problem,
             std::string& word, std::string& definition, SourceNotice& notice);

    TextDecoding decoding_;
    DslEncodingFound found_;
    std::unique_ptr<DslDecodedLines> lines_;
    std::unique_ptr<DslCardReader> reader_;
    std::unique_ptr<DslIncludedFiles> includes_;
    DslAbbreviations abbreviations_;
    bool companionsRead_ = false;
    FoundProperties properties_;
    DslEntry entry_;  // the entry being read, its room kept
    // The longest line a reading met: the next makes its room at once.
    std::size_t longestLine_ = 0;
    std::string spareRoom_;  // and the room it was read into, for the next
};

}  // namespace tolvek
