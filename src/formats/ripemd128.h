#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvek {

// RIPEMD-128 of `bytes`: MDict derives the key of its key-index cipher from it. No library that
// Debian packages for both builds offers this member of the family, so it lives here.
std::array<std::uint8_t, 16> Ripemd128(std::string_view bytes);

}  // namespace tolvek
