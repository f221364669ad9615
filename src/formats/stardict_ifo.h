#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/read_only_file.h"

namespace tolvek {

// A StarDict .ifo: its first line "StarDict's dict ifo file", then key=value lines.
struct StarDictIfo {
    std::map<std::string, std::string, std::less<>> values;

    // The value of `key`, empty when absent.
    std::string_view Value(std::string_view key) const;
    bool Has(std::string_view key) const { return values.find(key) != values.end(); }
};

inline constexpr std::string_view kIfoMagic = "StarDict's dict ifo file";
// The same lines describe a resource storage (res.rifo) under a first line of its own.
inline constexpr std::string_view kStorageIfoMagic = "StarDict's storage ifo file";

// False when the text does not start with `magic` (after a UTF-8 byte-order mark).
bool ParseStarDictIfo(std::string_view text, StarDictIfo& ifo, std::string_view magic = kIfoMagic);

// A number of a StarDict index: `bytes` (4 or 8) in network byte order.
inline std::uint64_t StarDictNumber(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// The text of an opened .ifo (or res.rifo), up to the 1 MiB that any holds; false with the
// reason.
bool ReadIfoText(ReadOnlyFile& file, std::string& text, std::string& reason);

}  // namespace tolvek
