#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "dictfile/dictionary_properties.h"

namespace tolvek {

// A dictionary's properties as a text file an author edits and a build script keeps: one
// `key=value` a line in UTF-8, '#' starting a comment line. The value is everything after the
// first '=', spaces kept; "\n", "\r" and "\\" stand for a line feed, a carriage return and a
// backslash, the only characters that could not stand in a line as they are.
struct PropertyKey {
    std::string_view key;     // in the file
    std::string_view option;  // the command line's option, which wins over the file
    std::string_view column;  // in the compiled file's properties table
    std::string DictionaryProperties::*field;
};

inline constexpr std::array<PropertyKey, 7> kPropertyKeys{{
    {"author", "--author", "author_name", &DictionaryProperties::author},
    {"full-name", "--full-name", "full_caption", &DictionaryProperties::fullName},
    {"short-name", "--short-name", "short_caption", &DictionaryProperties::shortName},
    {"input-symbols", "--input-symbols", "symbols_input", &DictionaryProperties::inputSymbols},
    {"output-symbols", "--output-symbols", "symbols_output", &DictionaryProperties::outputSymbols},
    {"compiled-by", "--compiled-by", "who_made_it", &DictionaryProperties::compiledBy},
    {"about", "--about", "dictionary_about", &DictionaryProperties::about},
}};

// What a properties file gave: the values, and which keys it held (by kPropertyKeys' index).
struct PropertiesFileValues {
    DictionaryProperties values;
    std::array<bool, kPropertyKeys.size()> given{};
};

// The file's text: a comment that says how to edit and use it, then every key in
// kPropertyKeys' order. `comment` lines, if any, follow the explanation.
std::string PropertiesFileText(const DictionaryProperties& properties,
                               std::string_view comment = {});

// Reads a file's text (a UTF-8 byte-order mark allowed; lines end at CR LF, LF or CR alone, as
// editors of every system write them). On a malformed line returns false with a Russian reason
// that names the line.
bool ParsePropertiesFile(std::string_view text, PropertiesFileValues& out, std::string& error);

// The longest file that can give properties a row of `valueLimit` bytes holds: each byte of a
// value written as two at most, and room for the keys and comments.
std::size_t LongestPropertiesFile(std::size_t valueLimit);

}  // namespace tolvek
