#pragma once

#include <cstddef>
#include <string_view>

#include "formats/text_decoder.h"

// How a DSL file's bytes are text: Lingvo writes UTF-16 LE with a byte-order mark; other tools
// write UTF-16 BE, UTF-8, or an ANSI code page that the "#SOURCE_CODE_PAGE" header names.
namespace tolvek {

// The encodings are every format's; Unstated leaves the user's choice to apply.
using DslEncoding = TextEncoding;

struct DslEncodingFound {
    DslEncoding encoding = DslEncoding::Unstated;
    std::size_t bomLength = 0;  // bytes of byte-order mark to skip
    int codePage = 0;           // for CodePage
    // What told: the byte-order mark, the header, the zero bytes of UTF-16 without a mark, or
    // well-formed UTF-8 beyond ASCII. Only Unstated leaves the user's choice to apply.
    enum class By { Nothing, ByteOrderMark, Header, ZeroBytes, Utf8Text } by = By::Nothing;
};

// Tells the encoding from the file's first bytes (64 KiB is plenty: the header comes first).
DslEncodingFound DetectDslEncoding(std::string_view head);

// The Windows code page of a "#SOURCE_CODE_PAGE" value: Lingvo's names ("Cyrillic",
// "EasternEuropean", "Latin" ...) or a code page's own name ("windows-1251"). 0 for none.
int DslCodePageNamed(std::string_view value);

}  // namespace tolvek
