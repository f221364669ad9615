#pragma once

#include <string>

namespace tolvek {

// tolvekc --info FILE: the properties row, the counts of words, definitions and media, and
// SQLite's integrity check, on stdout. 0 for a complete and sound dictionary, else 1.
int InfoCommand(const std::string& file);

// tolvekc --lookup FILE WORD: each definition the dictionary holds for the word, one a line,
// as stored. 0 when the word was found, else 1.
int LookupCommand(const std::string& file, const std::string& word);

}  // namespace tolvek
