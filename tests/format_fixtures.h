#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Dictionaries of other formats written by the tests themselves, byte by byte from the
// formats' descriptions.
namespace tolvek::test {

// The gzip file (RFC 1952) of `data`, in one deflate stream.
std::string Gzip(std::string_view data);

// The dictzip file of `data`: gzip with the "RA" extra field listing the compressed length of
// each `chunkLength` chunk, every chunk flushed so that it inflates on its own.
std::string Dictzip(std::string_view data, unsigned chunkLength);

// One StarDict entry: its word and its article's data as the .dict holds it.
struct StarDictEntry {
    std::string word;
    std::string data;
};

struct StarDictFiles {
    std::vector<StarDictEntry> entries;
    std::vector<std::pair<std::string, std::uint32_t>> synonyms;  // word, .idx entry
    std::string ifoExtra;  // more key=value lines ("sametypesequence=m\n")
    bool offsets64 = false;
    bool idxGz = false;
    bool dictDz = false;
    unsigned chunkLength = 16;
};

// Writes NAME.ifo, .idx (.idx.gz), .dict (.dict.dz) and, with synonyms, .syn into `folder`;
// returns the .ifo's path.
std::filesystem::path WriteStarDict(const std::filesystem::path& folder, std::string_view name,
                                    const StarDictFiles& files);

// A StarDict resource storage: the files by name, in the index's order as given.
struct StarDictStorageFiles {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::string rifo;  // the .rifo's text; empty for the one the files make
    bool offsets64 = false;
    bool ridxGz = false;
    bool rdicDz = false;
};

// Writes res.rifo, res.ridx (res.ridx.gz) and res.rdic (res.rdic.dz) into `folder`.
void WriteStarDictStorage(const std::filesystem::path& folder, const StarDictStorageFiles& files);

// dictd's base 64 of a number.
std::string DictdBase64(std::uint64_t value);

struct DictdArticle {
    std::vector<std::string> keys;  // the index lines that name it
    std::string text;
};

// Writes NAME.index and NAME.dict (or .dict.dz) into `folder`; returns the .index's path.
std::filesystem::path WriteDictd(const std::filesystem::path& folder, std::string_view name,
                                 const std::vector<DictdArticle>& articles, bool dz = false);

// A ZIP archive of `members`, each stored or deflated, with its central directory.
struct ZipMember {
    std::string name;
    std::string data;
    bool deflate = false;
};
std::string Zip(const std::vector<ZipMember>& members);

}  // namespace tolvek::test
