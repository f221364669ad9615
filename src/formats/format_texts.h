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
// A dictionary file of media that could not be read where its own index says (the system's
// reason, when it gave one).
std::string MediaArchiveUnreadable(std::string_view reason);

}  // namespace tolvek::formattext
