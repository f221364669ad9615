/*
 * Opens a resource storage and hands out its files by name. Open checks the description and where
 * the files lie, then ReadIndex loads the whole index into names_ and entries_ and sorts it, and
 * the data is opened last. After that Find gives an Entry by binary search, and Read checks the
 * entry against the data's size and copies its bytes. Find, InData and Read are for use once Open
 * has returned true.
 */
#include "formats/stardict_storage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "formats/byte_stream.h"
#include "formats/stardict_ifo.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

using Problem = SourceFailure::Problem;
using Step = SourceFailure::Step;

}  // namespace

bool StarDictStorage::Open(const std::string& rifoPath, SourceFailure& failure) {
    names_.clear();
    entries_.clear();
    // A link out of the dictionary's folder would let its index read any file of the user's.
    const std::filesystem::path folder = PathFromUtf8(rifoPath).parent_path();
    const auto outside = [&](const std::string& path) {
        // A bare "res.rifo" has no parent path, so "." stands for its folder.
        return !LiesInFolder(PathFromUtf8(path), folder.empty() ? "." : folder);
    };
    if (outside(rifoPath)) return FileFaulted(failure, Problem::StorageOutside, rifoPath, -1);
    ReadOnlyFile rifo;
    std::string reason;
    if (!rifo.Open(rifoPath, reason)) return SystemFailed(failure, Step::Open, rifoPath, reason);
    std::string text;
    if (!ReadIfoText(rifo, text, reason))
        return SystemFailed(failure, Step::Read, rifoPath, reason);
    StarDictIfo ifo;
    if (!ParseStarDictIfo(text, ifo, kStorageIfoMagic))
        return FileFaulted(failure, Problem::StorageNotRifo, rifoPath, -1);
    const std::string_view bits = ifo.Value("idxoffsetbits");
    if (!bits.empty() && bits != "32" && bits != "64")
        return FileFaulted(failure, Problem::OffsetBitsUnknown, rifoPath, -1, 0, std::string(bits));
    offsetBytes_ = bits == "64" ? 8 : 4;

    const std::vector<std::string> files = DictionaryFiles(kFiles, rifoPath);
    // Part 0 is the .rifo, which has been read by now; the index and the data must both be there.
    for (std::size_t part = 1; part < files.size(); ++part) {
        if (!files[part].empty()) continue;
        FileFaulted(failure, Problem::CompanionMissing, rifoPath, -1, 0, EndingsText(kFiles[part]));
        failure.step = Step::Open;
        return false;
    }
    ridxPath_ = files[1];
    rdicPath_ = files[2];
    // The companions are found by name, so where they lie is checked separately, before either is
    // opened.
    for (const std::string& path : {ridxPath_, rdicPath_})
        if (outside(path)) return FileFaulted(failure, Problem::StorageOutside, path, -1);
    return ReadIndex(failure) && OpenForArticles(data_, rdicPath_, Step::Open, failure);
}

bool StarDictStorage::ReadIndex(SourceFailure& failure) {
    ByteStream index;
    std::string reason;
    if (!index.Open(ridxPath_, reason)) return SystemFailed(failure, Step::Open, ridxPath_, reason);
    std::string name;
    unsigned char tail[12];
    while (!index.AtEnd()) {
        const std::int64_t at = index.Position();
        name.clear();
        if (index.ReadUntil('\0', name) && index.ReadExact(tail, offsetBytes_ + 4)) {
            Named named;
            // A start and a length stay true when names_ grows and moves its text, where a view
            // would not. "a.png" and then "b.png" start at 0 and 5.
            named.nameStart = names_.size();
            named.nameLength = name.size();
            named.entry.offset = StarDictNumber(tail, offsetBytes_);
            named.entry.size = static_cast<std::uint32_t>(StarDictNumber(tail + offsetBytes_, 4));
            named.entry.indexAt = at;
            names_.append(name);
            entries_.push_back(named);
            continue;
        }
        // Without a stream failure the record is just cut short; with one, the loop stops and the
        // checks below tell broken compression from a system error.
        if (!index.Failed()) return FileFaulted(failure, Problem::StorageEntryCut, ridxPath_, at);
        break;
    }
    if (index.BrokenCompression())
        return FileFaulted(failure, Problem::BrokenCompression, ridxPath_, index.Position(), 0,
                           index.Reason());
    if (index.Failed()) return SystemFailed(failure, Step::Read, ridxPath_, index.Reason());
    if (!index.Close(reason)) return SystemFailed(failure, Step::Close, ridxPath_, reason);
    // The index is sorted by name as it is written, but nothing here relies on it.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const Named& a, const Named& b) { return NameOf(a) < NameOf(b); });
    return true;
}

// The stable sort kept equal names in the order of the index, and lower_bound gives the first of
// them. Both must compare names in the same way for the search to work.
bool StarDictStorage::Find(std::string_view name, Entry& entry) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), name,
                         [&](const Named& named, std::string_view n) { return NameOf(named) < n; });
    if (found == entries_.end() || NameOf(*found) != name) return false;
    entry = found->entry;
    return true;
}

bool StarDictStorage::InData(const Entry& entry, SourceFailure& failure) const {
    // The offset is compared first so that the subtraction cannot go below zero. With 100 bytes of
    // data, offset 90 and size 10 fit (10 <= 10), and size 11 does not.
    if (entry.offset <= data_.Size() && entry.size <= data_.Size() - entry.offset) return true;
    return PastEnd(entry, failure);
}

bool StarDictStorage::PastEnd(const Entry& entry, SourceFailure& failure) const {
    constexpr std::uint64_t kMost = INT64_MAX;
    // The sum is capped at INT64_MAX: offset 2^64 - 1 with size 2 would wrap to 1 and look like an
    // end inside the data.
    const std::uint64_t end = entry.offset > kMost - entry.size ? kMost : entry.offset + entry.size;
    FileFaulted(failure, Problem::StorageEntryPastEnd, ridxPath_, entry.indexAt,
                static_cast<long long>(end), rdicPath_);
    failure.limit = static_cast<long long>(data_.Size());
    return false;
}

bool StarDictStorage::Read(const Entry& entry, std::byte* into, SourceFailure& failure) {
    if (!InData(entry, failure)) return false;
    std::string_view bytes;
    switch (data_.Read(entry.offset, entry.size, bytes)) {
        case ArticleFile::Result::Read:
            // An empty view may hold a null pointer, which memcpy does not accept even for 0
            // bytes.
            if (!bytes.empty()) std::memcpy(into, bytes.data(), bytes.size());
            data_.ForgetLongRead();
            return true;
        case ArticleFile::Result::PastEnd:  // the data has shrunk since it was opened
            return PastEnd(entry, failure);
        case ArticleFile::Result::Failed:
            break;
    }
    if (data_.BrokenChunk())
        return FileFaulted(failure, Problem::BrokenCompression, rdicPath_, data_.BrokenAt(), 0,
                           data_.Reason());
    return SystemFailed(failure, Step::Read, rdicPath_, data_.Reason());
}

}  // namespace tolvek
