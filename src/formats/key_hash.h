#pragma once

#include <cstdint>
#include <string_view>

namespace tolvek {

// The hash a key is found by in a table of keys' places (an MDX's links, an .mdd's and a
// slob's resources): FNV-1a, 64 bits, so that a table holds 8 bytes a key instead of the key.
inline std::uint64_t KeyHash(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace tolvek
