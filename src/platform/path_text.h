#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvek {

// Paths travel through the program as UTF-8 text. A std::filesystem::path built from a plain
// std::string would read it in the system's narrow code page on Windows (lossy for any name
// outside it), so every conversion between the two goes through these.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace tolvek
