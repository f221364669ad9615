#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The words of the notices the formats' readers give, in the log's language.
namespace tolvek::formattext {

std::string MdxLinkToNoKey(std::string_view word, std::string_view target);
std::string MdxLinksInACircle(std::string_view word);
std::string BglEntryCutShort();
std::string DictzipChunkOverlong(std::uint32_t length);

}  // namespace tolvek::formattext
