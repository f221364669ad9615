#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// How a slob file's bins are compressed, by the name its header gives: "" (stored), "zlib",
// "bz2", "lzma2" (raw LZMA2, as Aard's writer makes it).
enum class SlobCompression { Stored, Zlib, Bz2, Lzma2, Unknown };

SlobCompression SlobCompressionNamed(std::string_view name);

// Decodes one bin into `out`; false with the library's word in `detail`. A bin decoding to
// more than `limit` bytes is refused (a stored value could not hold its items anyway).
bool DecodeSlobBin(SlobCompression compression, std::string_view stored, std::size_t limit,
                   std::string& out, std::string& detail);

}  // namespace tolvek
