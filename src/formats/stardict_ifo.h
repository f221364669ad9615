#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tolvek {

// A StarDict .ifo: its first line "StarDict's dict ifo file", then key=value lines.
struct StarDictIfo {
    std::map<std::string, std::string, std::less<>> values;

    // The value of `key`, empty when absent.
    std::string_view Value(std::string_view key) const;
    bool Has(std::string_view key) const { return values.find(key) != values.end(); }
};

inline constexpr std::string_view kIfoMagic = "StarDict's dict ifo file";

// False when the text does not start with kIfoMagic (after a UTF-8 byte-order mark).
bool ParseStarDictIfo(std::string_view text, StarDictIfo& ifo);

}  // namespace tolvek
