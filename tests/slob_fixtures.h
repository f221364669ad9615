#pragma once

#include <string>
#include <utility>
#include <vector>

// Aard 2 dictionaries (.slob) written by the tests from the format's description.
namespace tolvek::test {

struct SlobItem {
    std::vector<std::string> keys;
    std::string contentType;
    std::string content;
};

struct SlobFiles {
    std::vector<SlobItem> items;
    std::vector<std::pair<std::string, std::string>> tags;
    std::string compression = "zlib";  // "", "zlib", "bz2" or "lzma2"
    std::size_t itemsPerBin = 2;
    std::string encoding = "utf-8";
};

// The whole file; the references sorted by key, as Aard's writer sorts them.
std::string SlobBytes(const SlobFiles& files);

}  // namespace tolvek::test
