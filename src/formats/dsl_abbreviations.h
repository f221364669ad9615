#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// The abbreviations of a DSL dictionary (its NAME_abrv.dsl): each label's full form, so that a
// "[p]" label the card shows can say what it stands for.
namespace tolvek {

class DslAbbreviations {
  public:
    // `label` as a card writes it, `full` as plain text.
    void Add(std::string label, std::string full);
    bool Empty() const { return forms_.empty(); }
    // The " title='…'" attribute for the label that starts `rest` (the line after a "[p]"), up
    // to its "[/p]"; empty when no abbreviation has that label.
    std::string TitleAttribute(std::string_view rest) const;

  private:
    std::unordered_map<std::string, std::string> forms_;
};

// A card's body as HTML to its plain text, for a title attribute: tags dropped, entities and
// characters kept, quotes written as entities.
std::string DslTitleText(std::string_view html);

}  // namespace tolvek
