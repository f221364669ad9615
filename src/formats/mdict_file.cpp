#include "formats/mdict_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/markup_entities.h"
#include "formats/mdict_block.h"
#include "formats/text_decoder.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

using Problem = SourceFailure::Problem;

// No honest header, index or block comes near these; a larger one is a damaged or hostile size.
constexpr std::uint64_t kMaxHeader = 16u << 20;
constexpr std::uint64_t kMaxIndex = 256u << 20;
constexpr std::uint64_t kMaxBlock = 1024u << 20;

std::uint32_t Be32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// An attribute's value with its character references resolved.
std::string AttributeValue(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        char32_t cp = 0;
        std::size_t length = 0;
        if (raw[i] == '&' && ReadCharacterReference(raw, i, cp, length)) {
            AppendCodePoint(cp, out);
            i += length;
        } else {
            out.push_back(raw[i++]);
        }
    }
    return out;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

// The root element's name and attributes; false when the text is no element.
bool ParseRoot(std::string_view xml, MdictHeader& header) {
    std::size_t at = xml.find('<');
    if (at == std::string_view::npos) return false;
    ++at;
    const std::size_t nameStart = at;
    while (at < xml.size() && IsNameChar(xml[at]))
        ++at;
    const std::string_view root = xml.substr(nameStart, at - nameStart);
    if (root.empty()) return false;
    header.resources = root == "Library_Data";
    while (at < xml.size()) {
        while (at < xml.size() &&
               (xml[at] == ' ' || xml[at] == '\t' || xml[at] == '\r' || xml[at] == '\n'))
            ++at;
        if (at >= xml.size() || xml[at] == '/' || xml[at] == '>') break;
        const std::size_t start = at;
        while (at < xml.size() && IsNameChar(xml[at]))
            ++at;
        const std::string name(xml.substr(start, at - start));
        while (at < xml.size() && xml[at] == ' ')
            ++at;
        if (name.empty() || at >= xml.size() || xml[at] != '=') return false;
        ++at;
        while (at < xml.size() && xml[at] == ' ')
            ++at;
        if (at >= xml.size() || (xml[at] != '"' && xml[at] != '\'')) return false;
        const char quote = xml[at++];
        const std::size_t end = xml.find(quote, at);
        if (end == std::string_view::npos) return false;
        header.attributes[name] = AttributeValue(xml.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

// The tenths of a version "2.0", "1.2": 20, 12; 0 when it is no such number.
int VersionTenths(std::string_view text) {
    int whole = 0, tenths = 0;
    std::size_t at = 0;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        whole = whole * 10 + (text[at++] - '0');
        digits = true;
        if (whole > 1000) return 0;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (at < text.size() && text[at] >= '0' && text[at] <= '9') tenths = text[at] - '0';
    }
    return digits ? whole * 10 + tenths : 0;
}

MdictEncoding EncodingNamed(std::string_view name, bool resources) {
    std::string lower;
    for (char c : name)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    MdictEncoding encoding;
    // A resource library's keys are file names in UTF-16 whatever its header says.
    if (resources || lower == "utf-16" || lower == "utf16" || lower == "utf-16le") {
        encoding.utf16 = true;
    } else if (lower == "gbk" || lower == "gb2312") {
        encoding.codePage = 936;  // GBK, which GB2312 is a part of
    } else if (lower == "gb18030") {
        encoding.codePage = 54936;
    } else if (lower == "big5" || lower == "big-5") {
        encoding.codePage = 950;
    }
    return encoding;
}

}  // namespace

std::string_view MdictHeader::Value(std::string_view name) const {
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string_view{} : std::string_view{found->second};
}

bool MdictFile::Fail(SourceFailure& failure, Problem problem, std::int64_t offset, long long value,
                     std::string detail) {
    return FileFaulted(failure, problem, path_, offset, value, std::move(detail));
}

bool MdictFile::ReadBytes(std::int64_t offset, std::uint64_t size, std::string& out,
                          SourceFailure& failure) {
    if (offset < 0 || offset > fileSize_ || size > static_cast<std::uint64_t>(fileSize_ - offset)) {
        return Fail(failure, Problem::SectionPastEnd, offset, fileSize_);
    }
    out.resize(size);
    std::uint64_t done = 0;
    while (done < size) {
        std::string reason;
        const std::int64_t got = file_.ReadAt(out.data() + done, size - done,
                                              offset + static_cast<std::int64_t>(done), reason);
        if (got < 0) return SystemFailed(failure, SourceFailure::Step::Read, path_, reason);
        if (got == 0) return Fail(failure, Problem::SectionPastEnd, offset, fileSize_);
        done += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::uint64_t MdictFile::Number(std::string_view bytes, std::size_t& at) const {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < numberSize_; ++i)
        n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
    at += numberSize_;
    return n;
}

bool MdictFile::Open(const std::string& utf8Path, SourceFailure& failure) {
    path_ = utf8Path;
    std::string reason;
    if (!file_.Open(utf8Path, reason))
        return SystemFailed(failure, SourceFailure::Step::Open, utf8Path, reason);
    fileSize_ = file_.Identity().size;
    keyBlocks_.clear();
    recordBlocks_.clear();
    recordBlock_ = SIZE_MAX;
    header_ = {};
    return ReadHeader(failure) && ReadKeyIndex(failure) && ReadRecordIndex(failure);
}

bool MdictFile::ReadHeader(SourceFailure& failure) {
    std::string bytes;
    if (!ReadBytes(0, 4, bytes, failure)) return false;
    const std::uint32_t size = Be32(bytes, 0);
    if (size > kMaxHeader || size < 2) return Fail(failure, Problem::MdictHeaderBad, 0);
    std::string text;
    if (!ReadBytes(4, size + 4u, text, failure)) return false;
    const auto* sum = reinterpret_cast<const unsigned char*>(text.data() + size);
    const std::uint32_t stored = std::uint32_t{sum[0]} | (std::uint32_t{sum[1]} << 8) |
                                 (std::uint32_t{sum[2]} << 16) | (std::uint32_t{sum[3]} << 24);
    const uLong computed =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), size);
    if (!MdictSumMatches(stored, static_cast<std::uint32_t>(computed)))
        return Fail(failure, Problem::ChecksumWrong, 4);
    text.resize(size);
    if (!ParseRoot(DecodeUtf16Le(text), header_)) return Fail(failure, Problem::MdictHeaderBad, 4);
    const std::string_view version = header_.Value("GeneratedByEngineVersion");
    version_ = VersionTenths(version);
    if (version_ < 10 || version_ >= 30) {
        return Fail(failure, Problem::MdictVersionUnsupported, 4, 0,
                    std::string(version.empty() ? "?" : version));
    }
    numberSize_ = version_ >= 20 ? 8 : 4;
    const std::string_view encrypted = header_.Value("Encrypted");
    if (encrypted == "Yes")
        encrypted_ = 1;
    else if (encrypted == "No" || encrypted.empty())
        encrypted_ = 0;
    else
        encrypted_ = VersionTenths(encrypted) / 10;
    // Bit 1: the keys' section is enciphered with a key made for one registered user.
    if (encrypted_ & 1) return Fail(failure, Problem::MdictNeedsUserKey, 4);
    encoding_ = EncodingNamed(header_.Value("Encoding"), header_.resources);
    keysStart_ = 4 + static_cast<std::int64_t>(size) + 4;
    return true;
}

bool MdictFile::ReadKeyIndex(SourceFailure& failure) {
    const std::size_t fields = version_ >= 20 ? 5 : 4;
    const std::size_t headSize = fields * numberSize_ + (version_ >= 20 ? 4 : 0);
    std::string head;
    if (!ReadBytes(keysStart_, headSize, head, failure)) return false;
    if (version_ >= 20) {
        const uLong computed =
            adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(head.data()), 40);
        if (!MdictSumMatches(Be32(head, 40), static_cast<std::uint32_t>(computed)))
            return Fail(failure, Problem::ChecksumWrong, keysStart_);
    }
    std::size_t at = 0;
    const std::uint64_t blocks = Number(head, at);
    entryCount_ = Number(head, at);
    const std::uint64_t indexDecoded = version_ >= 20 ? Number(head, at) : 0;
    const std::uint64_t indexStored = Number(head, at);
    const std::uint64_t blocksSize = Number(head, at);
    const std::int64_t indexAt = keysStart_ + static_cast<std::int64_t>(headSize);
    if (indexStored > kMaxIndex || indexDecoded > kMaxIndex)
        return Fail(failure, Problem::MdictIndexBad, keysStart_);
    std::string stored, index;
    if (!ReadBytes(indexAt, indexStored, stored, failure)) return false;
    if (version_ >= 20) {
        if (encrypted_ & 2) DecipherMdictKeyIndex(stored);
        const MdictBlockOutcome outcome = DecodeMdictBlock(stored, indexDecoded, index);
        if (outcome.result == MdictBlockResult::WrongChecksum)
            return Fail(failure, Problem::ChecksumWrong, indexAt);
        if (outcome.result == MdictBlockResult::UnknownKind)
            return Fail(failure, Problem::MdictBlockKindUnknown, indexAt, outcome.kind);
        if (outcome.result != MdictBlockResult::Decoded)
            return Fail(failure, Problem::BrokenCompression, indexAt, 0, outcome.detail);
    } else {
        index = std::move(stored);
    }
    // Each block: its count of keys, its first and last keys (skipped: the keys themselves are
    // read from the blocks), its stored and decoded sizes.
    const std::size_t sizeBytes = version_ >= 20 ? 2 : 1;
    const std::size_t unit = encoding_.utf16 ? 2 : 1;
    const std::size_t terminator = version_ >= 20 ? 1 : 0;
    std::size_t p = 0;
    std::int64_t blockAt = indexAt + static_cast<std::int64_t>(indexStored);
    std::uint64_t counted = 0, sized = 0;
    const auto need = [&](std::size_t n) { return n <= index.size() && p <= index.size() - n; };
    for (std::uint64_t k = 0; k < blocks; ++k) {
        Block block;
        if (!need(numberSize_)) return Fail(failure, Problem::MdictIndexBad, indexAt);
        block.entries = Number(index, p);
        for (int word = 0; word < 2; ++word) {
            if (!need(sizeBytes)) return Fail(failure, Problem::MdictIndexBad, indexAt);
            std::size_t length = static_cast<unsigned char>(index[p]);
            if (sizeBytes == 2) length = (length << 8) | static_cast<unsigned char>(index[p + 1]);
            p += sizeBytes;
            if (!need((length + terminator) * unit))
                return Fail(failure, Problem::MdictIndexBad, indexAt);
            p += (length + terminator) * unit;
        }
        if (!need(2 * numberSize_)) return Fail(failure, Problem::MdictIndexBad, indexAt);
        block.storedSize = Number(index, p);
        block.decodedSize = Number(index, p);
        if (block.storedSize > kMaxBlock || block.decodedSize > kMaxBlock)
            return Fail(failure, Problem::MdictIndexBad, indexAt);
        block.fileOffset = blockAt;
        blockAt += static_cast<std::int64_t>(block.storedSize);
        counted += block.entries;
        sized += block.storedSize;
        keyBlocks_.push_back(block);
    }
    if (counted != entryCount_ || sized != blocksSize)
        return Fail(failure, Problem::MdictIndexBad, indexAt);
    recordsStart_ = blockAt;
    return true;
}

bool MdictFile::ReadRecordIndex(SourceFailure& failure) {
    std::string head;
    if (!ReadBytes(recordsStart_, 4 * numberSize_, head, failure)) return false;
    std::size_t at = 0;
    const std::uint64_t blocks = Number(head, at);
    const std::uint64_t entries = Number(head, at);
    const std::uint64_t indexSize = Number(head, at);
    const std::uint64_t blocksSize = Number(head, at);
    if (entries != entryCount_ || blocks > kMaxIndex / 16 || indexSize != blocks * 2 * numberSize_)
        return Fail(failure, Problem::MdictIndexBad, recordsStart_);
    const std::int64_t indexAt = recordsStart_ + static_cast<std::int64_t>(4 * numberSize_);
    std::string index;
    if (!ReadBytes(indexAt, indexSize, index, failure)) return false;
    std::size_t p = 0;
    std::int64_t blockAt = indexAt + static_cast<std::int64_t>(indexSize);
    std::uint64_t sized = 0;
    recordsSize_ = 0;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        Block block;
        block.storedSize = Number(index, p);
        block.decodedSize = Number(index, p);
        if (block.storedSize > kMaxBlock || block.decodedSize > kMaxBlock)
            return Fail(failure, Problem::MdictIndexBad, indexAt);
        block.fileOffset = blockAt;
        block.decodedStart = recordsSize_;
        blockAt += static_cast<std::int64_t>(block.storedSize);
        sized += block.storedSize;
        recordsSize_ += block.decodedSize;
        recordBlocks_.push_back(block);
    }
    if (sized != blocksSize) return Fail(failure, Problem::MdictIndexBad, indexAt);
    if (blockAt > fileSize_) return Fail(failure, Problem::SectionPastEnd, blockAt, fileSize_);
    return true;
}

bool MdictFile::DecodeBlock(const Block& block, std::string& out, SourceFailure& failure) {
    if (!ReadBytes(block.fileOffset, block.storedSize, stored_, failure)) return false;
    const MdictBlockOutcome outcome = DecodeMdictBlock(stored_, block.decodedSize, out);
    switch (outcome.result) {
        case MdictBlockResult::Decoded:
            return true;
        case MdictBlockResult::WrongChecksum:
            return Fail(failure, Problem::ChecksumWrong, block.fileOffset);
        case MdictBlockResult::UnknownKind:
            return Fail(failure, Problem::MdictBlockKindUnknown, block.fileOffset, outcome.kind);
        case MdictBlockResult::Broken:
            break;
    }
    return Fail(failure, Problem::BrokenCompression, block.fileOffset, 0, outcome.detail);
}

std::int64_t MdictFile::KeysPosition(const KeyCursor& cursor) const {
    if (cursor.block >= keyBlocks_.size()) return recordsStart_;
    return keyBlocks_[cursor.block].fileOffset;
}

MdictFile::Step MdictFile::NextKey(KeyCursor& cursor, std::uint64_t& recordOffset, std::string& key,
                                   SourceFailure& failure) {
    const std::size_t unit = encoding_.utf16 ? 2 : 1;
    while (true) {
        if (cursor.block >= keyBlocks_.size()) return Step::End;
        if (!cursor.loaded) {
            if (!DecodeBlock(keyBlocks_[cursor.block], cursor.data, failure)) return Step::Failed;
            cursor.loaded = true;
            cursor.at = 0;
            cursor.read = 0;
        }
        if (cursor.read < keyBlocks_[cursor.block].entries) break;
        // A block that holds more than its count says is read only as far as the count.
        ++cursor.block;
        cursor.loaded = false;
    }
    const Block& block = keyBlocks_[cursor.block];
    const std::string& data = cursor.data;
    if (cursor.at + numberSize_ > data.size()) {
        Fail(failure, Problem::MdictIndexBad, block.fileOffset);
        return Step::Failed;
    }
    recordOffset = Number(data, cursor.at);
    std::size_t end = cursor.at;
    while (true) {
        if (end + unit > data.size()) {
            Fail(failure, Problem::MdictIndexBad, block.fileOffset);
            return Step::Failed;
        }
        if (data[end] == '\0' && (unit == 1 || data[end + 1] == '\0')) break;
        end += unit;
    }
    key.assign(data, cursor.at, end - cursor.at);
    cursor.at = end + unit;
    ++cursor.read;
    return Step::Key;
}

bool MdictFile::ReadRecord(std::uint64_t offset, std::uint64_t end, bool terminated,
                           std::string& record, SourceFailure& failure) {
    record.clear();
    end = std::min(end, recordsSize_);
    if (offset > end) {
        return Fail(failure, Problem::ArticlePastEnd, -1,
                    static_cast<long long>(
                        std::min<std::uint64_t>(offset, std::numeric_limits<long long>::max())),
                    path_);
    }
    const std::size_t unit = encoding_.utf16 ? 2 : 1;
    // The block that holds `offset`: the last that starts at or before it.
    auto found = std::upper_bound(
        recordBlocks_.begin(), recordBlocks_.end(), offset,
        [](std::uint64_t value, const Block& block) { return value < block.decodedStart; });
    std::size_t index = static_cast<std::size_t>(found - recordBlocks_.begin());
    if (index == 0) return true;
    --index;
    std::uint64_t at = offset;
    while (at < end && index < recordBlocks_.size()) {
        const Block& block = recordBlocks_[index];
        if (recordBlock_ != index) {
            recordBlock_ = SIZE_MAX;
            if (!DecodeBlock(block, recordData_, failure)) return false;
            recordBlock_ = index;
        }
        const std::size_t from = static_cast<std::size_t>(at - block.decodedStart);
        const std::size_t to = static_cast<std::size_t>(
            std::min<std::uint64_t>(end, block.decodedStart + block.decodedSize) -
            block.decodedStart);
        if (terminated) {
            // The terminator is looked for on the units' grid of the whole record.
            std::size_t i = from;
            if (unit == 1) {
                const void* nul = std::memchr(recordData_.data() + from, 0, to - from);
                i = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) -
                                                   recordData_.data())
                        : to;
            } else {
                while (i + unit <= to && (recordData_[i] != '\0' || recordData_[i + 1] != '\0'))
                    i += unit;
                if (i + unit > to) i = to;
            }
            if (i < to) {
                record.append(recordData_, from, i - from);
                return true;
            }
        }
        record.append(recordData_, from, to - from);
        at = block.decodedStart + to;
        ++index;
    }
    return true;
}

}  // namespace tolvek
