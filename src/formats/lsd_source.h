#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/dsl_abbreviations.h"
#include "formats/dsl_card_reader.h"
#include "formats/format_source.h"
#include "formats/lsd_file.h"

namespace tolvek {

class LsdCards;
class LsdCardsAhead;

// A Lingvo compiled dictionary (.lsd) of Lingvo 11, 12, x3, x5 or x6: a user's, a system one or
// an abbreviation dictionary. It holds DSL's headwords and markup, so its headings and articles
// are read as the DSL cards they were compiled from and become entries as a DSL's cards do:
// the headings of one article in a row a card, each of its ways to be found an entry, the
// article as HTML. The name is the full name, the annotation (and the languages) the about
// text; the pictures and sounds it holds are its media; the abbreviation dictionary
// NAME_abrv.lsd beside it gives "[p]" labels their full forms, as NAME_abrv.dsl does a DSL's.
class LsdSource : public FormatSource {
  public:
    explicit LsdSource(std::string utf8Path);
    ~LsdSource() override;
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return properties_; }
    void SetValueLimit(std::size_t bytes) override;
    std::vector<std::string> CompanionFiles() const override;

  private:
    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override;
    bool ReadEntry() override;
    bool ReadProperties();

    std::string path_;
    LsdFile file_;
    std::unique_ptr<LsdCards> cards_;
    std::unique_ptr<LsdCardsAhead> ahead_;
    std::unique_ptr<DslCardReader> reader_;
    bool propertiesRead_ = false;
    DslAbbreviations abbreviations_;
    std::string abbreviationsPath_;
    FoundProperties properties_;
    bool pending_ = false;  // entry_ holds the next entry
    bool ended_ = false;
    DslEntry entry_;
    std::size_t valueLimit_ = 1'000'000'000;
};

}  // namespace tolvek
