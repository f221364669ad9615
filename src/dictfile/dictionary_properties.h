#pragma once

#include <string>

namespace tolvek {

// The texts of a compiled dictionary's properties row, as the author gives them. All UTF-8.
struct DictionaryProperties {
    std::string author;         // stored as author_name
    std::string fullName;       // full_caption
    std::string shortName;      // short_caption
    std::string inputSymbols;   // symbols_input
    std::string outputSymbols;  // symbols_output
    std::string compiledBy;     // who_made_it
    std::string about;          // dictionary_about; double quotes already "&quot;"
};

}  // namespace tolvek
