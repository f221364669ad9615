#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

// What MDict's header says: the root's attributes (UTF-8, references resolved) and whether the
// root is a resource library's (an .mdd) rather than a dictionary's.
struct MdictHeader {
    std::map<std::string, std::string, std::less<>> attributes;
    bool resources = false;

    std::string_view Value(std::string_view name) const;
};

// How the keys and an .mdx's records are written.
struct MdictEncoding {
    bool utf16 = false;  // UTF-16 LE; otherwise UTF-8 or the code page
    int codePage = 0;    // a Windows code page for GBK, GB18030 or Big5; 0 for UTF-8
};

// An MDict file (.mdx or .mdd) of version 1.x or 2.x: its header, its keys block by block in
// their stored order, and its records by offset. The keys' and the records' indexes are kept,
// a few dozen bytes per block; of the blocks themselves only the one being read is decoded.
// Every failure is a SourceFailure that says what and at which byte.
class MdictFile {
  public:
    bool Open(const std::string& utf8Path, SourceFailure& failure);
    bool Close(std::string& reason) { return file_.Close(reason); }
    const FileIdentity& Identity() const { return file_.Identity(); }

    const MdictHeader& Header() const { return header_; }
    const MdictEncoding& Encoding() const { return encoding_; }
    std::uint64_t EntryCount() const { return entryCount_; }
    std::uint64_t RecordsSize() const { return recordsSize_; }
    std::int64_t FileSize() const { return fileSize_; }

    // Where a reading of the keys stands; several can go through the keys at once.
    struct KeyCursor {
        std::size_t block = 0;
        std::string data;  // the block, decoded
        std::size_t at = 0;
        bool loaded = false;
        std::uint64_t read = 0;  // keys of the block read
    };
    // How far a cursor has come, in bytes of the file.
    std::int64_t KeysPosition(const KeyCursor& cursor) const;

    enum class Step { Key, End, Failed };
    // The next key, as stored (in Encoding()), and where its record starts among the records.
    Step NextKey(KeyCursor& cursor, std::uint64_t& recordOffset, std::string& key,
                 SourceFailure& failure);

    // The record from `offset` up to `end` (at most RecordsSize()), or, with `terminated`, up to
    // the text's NUL terminator in Encoding() when one comes before `end`.
    bool ReadRecord(std::uint64_t offset, std::uint64_t end, bool terminated, std::string& record,
                    SourceFailure& failure);

  private:
    struct Block {
        std::uint64_t storedSize = 0;
        std::uint64_t decodedSize = 0;
        std::uint64_t entries = 0;  // keys' blocks only
        std::int64_t fileOffset = 0;
        std::uint64_t decodedStart = 0;  // records' blocks only
    };

    bool ReadHeader(SourceFailure& failure);
    bool ReadKeyIndex(SourceFailure& failure);
    bool ReadRecordIndex(SourceFailure& failure);
    bool ReadBytes(std::int64_t offset, std::uint64_t size, std::string& out,
                   SourceFailure& failure);
    bool DecodeBlock(const Block& block, std::string& out, SourceFailure& failure);
    bool Fail(SourceFailure& failure, SourceFailure::Problem problem, std::int64_t offset,
              long long value = 0, std::string detail = {});
    std::uint64_t Number(std::string_view bytes, std::size_t& at) const;

    std::string path_;
    ReadOnlyFile file_;
    std::int64_t fileSize_ = 0;
    MdictHeader header_;
    MdictEncoding encoding_;
    int version_ = 20;  // tenths: 12 for 1.2, 20 for 2.0
    int encrypted_ = 0;
    std::size_t numberSize_ = 8;
    std::int64_t keysStart_ = 0;
    std::int64_t recordsStart_ = 0;
    std::uint64_t entryCount_ = 0;
    std::vector<Block> keyBlocks_;
    std::vector<Block> recordBlocks_;
    std::uint64_t recordsSize_ = 0;

    // The records' block decoded last.
    std::size_t recordBlock_ = SIZE_MAX;
    std::string recordData_;
    std::string stored_;
};

}  // namespace tolvek
