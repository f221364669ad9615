#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// MDict files (.mdx, .mdd) written by the tests themselves from the format's description.
namespace tolvek::test {

struct MdictEntry {
    std::string key;     // in the file's encoding
    std::string record;  // in the file's encoding (an .mdx's) or raw bytes (an .mdd's)
};

struct MdictFiles {
    std::vector<MdictEntry> entries;
    std::string version = "2.0";  // "1.2" writes the version 1 layout
    std::string encrypted = "2";  // "2": the key index enciphered; "0" not; "1" for a user key
    int compression = 2;          // of every block: 0 stored, 1 LZO, 2 zlib
    std::string encoding = "UTF-8";
    std::string format = "Html";
    std::string title = "Test MDX";
    std::string description = "A dictionary for the tests";
    std::string styleSheet;
    bool resources = false;  // an .mdd: the keys in UTF-16, the records without terminator
    std::size_t keysPerBlock = 2;
    std::size_t recordsPerBlock = 2;
    bool utf16Keys() const { return resources || encoding == "UTF-16"; }
};

// The whole file.
std::string MdictBytes(const MdictFiles& files);

// UTF-16 LE of UTF-8 text.
std::string Utf16LeOf(std::string_view utf8);

}  // namespace tolvek::test
