/*
 * Indexes the keys of a dictionary's .mdd files by hash, so that a name leads to a byte range in
 * one of them. FilesBeside lists the paths, Open walks the keys of each file into one table and
 * sorts it, Find searches that table, and Read passes the range to the file it came from. A
 * Resource holds an index into files_ and paths_, so it goes with the Open that produced it, and
 * Find needs the sort that ends a successful Open.
 */
#include "formats/mdict_resources.h"

#include "formats/key_hash.h"

#include <algorithm>

#include "formats/html_media.h"
#include "formats/text_decoder.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {}  // namespace

MdictResources::MdictResources() = default;
MdictResources::~MdictResources() = default;

std::vector<std::string> MdictResources::FilesBeside(const std::string& mdxUtf8Path) {
    std::vector<std::string> files;
    std::string base = mdxUtf8Path;
    if (base.size() > 4) base.resize(base.size() - 4);  // ".mdx", whatever its case
    const auto beside = [&](const std::string& name) {
        for (const char* extension : {".mdd", ".MDD", ".Mdd"}) {
            const std::string path = name + extension;
            if (FileExists(PathFromUtf8(path))) return path;
        }
        return std::string();
    };
    // Without the main file the numbered ones are not looked for, and the numbering stops at its
    // first gap: with .1 and .3 present, only .1 is taken.
    std::string first = beside(base);
    if (first.empty()) return files;
    files.push_back(std::move(first));
    for (int k = 1;; ++k) {
        std::string next = beside(base + "." + std::to_string(k));
        if (next.empty()) break;
        files.push_back(std::move(next));
    }
    return files;
}

bool MdictResources::Open(const std::vector<std::string>& utf8Paths, SourceFailure& failure) {
    paths_ = utf8Paths;
    files_.clear();
    places_.clear();
    for (std::size_t k = 0; k < paths_.size(); ++k) {
        auto file = std::make_unique<MdictFile>();
        if (!file->Open(paths_[k], failure)) return false;
        MdictFile::KeyCursor cursor;
        std::uint64_t offset = 0, nextOffset = 0;
        std::string key, nextKey;
        bool have = false;
        while (true) {
            const MdictFile::Step step = file->NextKey(cursor, nextOffset, nextKey, failure);
            if (step == MdictFile::Step::Failed) return false;
            const bool more = step == MdictFile::Step::Key;
            // A key is stored one step late, because its record ends where the next key's record
            // starts; the pass that meets the end stores the last key.
            if (have) {
                // Offsets 0, 100 and 100 among 250 bytes give the ranges 0-100, 100-100 (empty)
                // and 100-250.
                const std::uint64_t end =
                    more && nextOffset >= offset ? nextOffset : file->RecordsSize();
                places_.push_back(
                    {KeyHash(MdictResourceKey(DecodeUtf16Le(key))), {k, offset, end}});
            }
            if (!more) break;
            offset = nextOffset;
            std::swap(key, nextKey);
            have = true;
        }
        files_.push_back(std::move(file));
    }
    // The first of equal names wins: the main file's before the numbered ones'.
    std::stable_sort(places_.begin(), places_.end());
    return true;
}

bool MdictResources::Find(std::string_view name, Resource& found) const {
    // The name goes through the same MdictResourceKey and KeyHash as the stored keys in Open; a
    // change to one side alone would make lookups miss.
    const std::uint64_t hash = KeyHash(MdictResourceKey(name));
    const auto place = std::lower_bound(places_.begin(), places_.end(), Place{hash, {}});
    if (place == places_.end() || place->hash != hash) return false;
    found = place->resource;
    return true;
}

bool MdictResources::Read(const Resource& resource, std::string& bytes, SourceFailure& failure) {
    // Resources are binary, so a NUL byte must not end the record.
    return files_[resource.file]->ReadRecord(resource.offset, resource.end, false, bytes, failure);
}

}  // namespace tolvek
