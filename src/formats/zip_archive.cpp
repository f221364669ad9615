/*
 * Finds a ZIP archive's members from the directory near its end and unpacks them on demand. Open
 * searches the file's tail for the end record, whose figures lead ReadDirectory to the entries it
 * puts in the map. Find looks a name up there, and Read takes the Member, goes through its packed
 * bytes in blocks and copies or inflates them into the caller's memory. Open must have succeeded
 * first; another Open empties the map, so a Member pointer must not be kept across it.
 */
#include "formats/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "formats/dsl_texts.h"

namespace tolvek {
namespace {

// The signatures are written as Le gives them: 0x06054b50 stands in the file as the bytes 50 4B 05
// 06.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kBlock = 64 * 1024;
// The end record's comment is at most 65,535 bytes.
constexpr std::size_t kEndSearch = kEndSize + 0xFFFF;
// A directory is read whole; one larger than this is no media archive.
constexpr std::uint64_t kMostDirectory = std::uint64_t{256} << 20;

// Reads a little-endian number of up to 8 bytes, from its highest byte down, whatever the
// machine's own order: 34 12 gives 0x12, then 0x1234.
std::uint64_t Le(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

const std::string_view kNotZip = dsltext::kNotZip;
const std::string_view kBroken = dsltext::kBrokenZip;

}  // namespace

bool ZipArchive::Open(const std::string& utf8Path, std::string& reason) {
    members_.clear();
    if (!file_.Open(utf8Path, reason)) return false;
    const auto fileSize = static_cast<std::uint64_t>(file_.Identity().size);
    if (fileSize < kEndSize) {
        reason = kNotZip;
        return false;
    }
    // At most 22 + 65,535 = 65,557 bytes, the farthest from the end that the record can begin.
    const std::size_t tail =
        static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndSearch));
    std::vector<unsigned char> bytes(tail);
    const std::int64_t start = static_cast<std::int64_t>(fileSize - tail);
    if (file_.ReadAt(bytes.data(), tail, start, reason) != static_cast<std::int64_t>(tail)) {
        // A short read may leave no reason, and a false must carry one.
        if (reason.empty()) reason = kBroken;
        return false;
    }
    // Goes backwards from the last place where a whole record fits: with a tail of 100 bytes the
    // first `at` is 78, as 78 + 22 = 100. The test comes before the decrement, so 0 is tried too
    // and the unsigned index does not wrap into the loop.
    for (std::size_t at = tail - kEndSize + 1; at-- > 0;) {
        const unsigned char* end = bytes.data() + at;
        if (Le(end, 4) != kEndSignature) continue;
        std::uint64_t count = Le(end + 10, 2);
        std::uint64_t size = Le(end + 12, 4);
        std::uint64_t offset = Le(end + 16, 4);
        // A field filled with ones says that the true value is in the ZIP64 end record, found
        // through the 20-byte locator just before this one. Without a locator the values count as
        // they stand, so an archive of exactly 65,535 members still opens.
        if ((count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) && at >= 20 &&
            Le(end - 20, 4) == kLocator64Signature) {
            unsigned char end64[56];
            const auto at64 = static_cast<std::int64_t>(Le(end - 20 + 8, 8));
            if (file_.ReadAt(end64, sizeof end64, at64, reason) != sizeof end64 ||
                Le(end64, 4) != kEnd64Signature) {
                reason = kBroken;
                return false;
            }
            count = Le(end64 + 32, 8);
            size = Le(end64 + 40, 8);
            offset = Le(end64 + 48, 8);
        }
        return ReadDirectory(offset, size, count, reason);
    }
    reason = kNotZip;
    return false;
}

bool ZipArchive::ReadDirectory(std::uint64_t offset, std::uint64_t size, std::uint64_t count,
                               std::string& reason) {
    // Checked before the allocation, so a damaged size cannot ask for more than 256 MiB.
    if (size > kMostDirectory ||
        offset + size > static_cast<std::uint64_t>(file_.Identity().size)) {
        reason = kBroken;
        return false;
    }
    std::vector<unsigned char> directory(static_cast<std::size_t>(size));
    // An empty directory is valid when count is 0; with a larger count the first entry's check
    // below refuses it.
    if (size > 0 &&
        file_.ReadAt(directory.data(), directory.size(), static_cast<std::int64_t>(offset),
                     reason) != static_cast<std::int64_t>(size)) {
        if (reason.empty()) reason = kBroken;
        return false;
    }
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // The 46 bytes are an entry's fixed part. The length test must stand first, since the
        // signature is read from those bytes.
        if (at + 46 > directory.size() || Le(&directory[at], 4) != kEntrySignature) {
            reason = kBroken;
            return false;
        }
        const unsigned char* entry = &directory[at];
        const std::size_t nameLength = Le(entry + 28, 2);
        const std::size_t extraLength = Le(entry + 30, 2);
        const std::size_t commentLength = Le(entry + 32, 2);
        // The name, extra field and comment follow the fixed part with lengths of their own; this
        // keeps the reads below inside the directory.
        if (at + 46 + nameLength + extraLength + commentLength > directory.size()) {
            reason = kBroken;
            return false;
        }
        Member member;
        member.encrypted = (Le(entry + 8, 2) & 1) != 0;
        member.method = static_cast<std::uint16_t>(Le(entry + 10, 2));
        member.crc = static_cast<std::uint32_t>(Le(entry + 16, 4));
        member.packed = Le(entry + 20, 4);
        member.size = Le(entry + 24, 4);
        member.header = Le(entry + 42, 4);
        // ZIP64: the sizes and offset that do not fit stand in the extra field, in this order.
        const unsigned char* extra = entry + 46 + nameLength;
        for (std::size_t e = 0; e + 4 <= extraLength;) {
            const std::size_t id = Le(extra + e, 2);
            const std::size_t length = Le(extra + e + 2, 2);
            // A block that claims to run past the extra field ends the search; the entry keeps the
            // values found so far.
            if (e + 4 + length > extraLength) break;
            if (id == 1) {
                const unsigned char* field = extra + e + 4;
                std::size_t used = 0;
                // Just the values that were all ones have 8 bytes here, so `used` moves on for
                // those alone: if size and header are all ones and packed is 100, the first 8
                // bytes are the size and the next 8 the header.
                for (std::uint64_t* value : {&member.size, &member.packed, &member.header}) {
                    if (*value != 0xFFFFFFFF) continue;
                    if (used + 8 > length) break;
                    *value = Le(field + used, 8);
                    used += 8;
                }
            }
            e += 4 + length;
        }
        std::string name(reinterpret_cast<const char*>(entry + 46), nameLength);
        // Some archives are written with backslashes; lookups expect "/" between folders.
        std::replace(name.begin(), name.end(), '\\', '/');
        // emplace keeps the first of two entries with the same name, also when they differed just
        // in their slashes.
        members_.emplace(std::move(name), member);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

const ZipArchive::Member* ZipArchive::Find(std::string_view name) const {
    // The names are compared byte for byte, so case matters. The pointer is into the map and lasts
    // until the next Open.
    const auto found = members_.find(std::string(name));
    return found == members_.end() ? nullptr : &found->second;
}

// `into` must have room for member.size bytes. It may be partly written when the result is false.
bool ZipArchive::Read(const Member& member, std::byte* into, std::string& reason) {
    if (member.encrypted || (member.method != 0 && member.method != 8)) {
        reason = dsltext::kZipMethod;
        return false;
    }
    unsigned char local[30];
    if (file_.ReadAt(local, sizeof local, static_cast<std::int64_t>(member.header), reason) !=
            sizeof local ||
        Le(local, 4) != kLocalSignature) {
        if (reason.empty()) reason = kBroken;
        return false;
    }
    // The local header's name and extra lengths can differ from the directory's, so the data's
    // start is worked out from its own: a header at 1000 with a name of 9 and an extra of 28 gives
    // 1000 + 30 + 9 + 28 = 1067.
    std::uint64_t at = member.header + 30 + Le(local + 26, 2) + Le(local + 28, 2);
    const std::uint64_t end = at + member.packed;
    // For a stored member the two sizes must agree: the copy below is bounded by packed, while the
    // caller's memory is sized by size.
    if (end > static_cast<std::uint64_t>(file_.Identity().size) ||
        (member.method == 0 && member.packed != member.size)) {
        reason = kBroken;
        return false;
    }
    std::vector<unsigned char> block(kBlock);
    z_stream z{};
    const bool deflated = member.method == 8;
    // Negative window bits mean raw deflate data, which is what a ZIP holds, with no zlib header
    // or checksum. From here on failures must leave the loop rather than return, so that
    // inflateEnd frees the stream's memory.
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        reason = kBroken;
        return false;
    }
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t done = 0;
    bool ok = true;
    int rc = Z_OK;
    // rc stays Z_OK for a stored member, which ends when its bytes do; a deflated one may end
    // sooner, at its own end mark.
    while (ok && at < end && rc != Z_STREAM_END) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, end - at));
        const std::int64_t got =
            file_.ReadAt(block.data(), want, static_cast<std::int64_t>(at), reason);
        if (got <= 0) {
            ok = false;
            break;
        }
        // Moves by what was read, so a read shorter than asked is carried on from where it
        // stopped.
        at += static_cast<std::uint64_t>(got);
        if (!deflated) {
            std::copy(block.data(), block.data() + got,
                      reinterpret_cast<unsigned char*>(into) + done);
            crc = crc32(crc, block.data(), static_cast<uInt>(got));
            done += static_cast<std::uint64_t>(got);
            continue;
        }
        z.next_in = block.data();
        z.avail_in = static_cast<uInt>(got);
        // One block can inflate to far more than its own size, so inflate is called until the
        // block's input is used up or the stream ends.
        while (z.avail_in > 0 && rc != Z_STREAM_END) {
            const std::uint64_t room = member.size - done;
            if (room == 0) {
                ok = false;
                break;
            }
            unsigned char* out = reinterpret_cast<unsigned char*>(into) + done;
            z.next_out = out;
            // Output is limited to what is left of the caller's memory, and to 1 GiB a call
            // because avail_out is narrower than the 64-bit size.
            z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(room, 1u << 30));
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                ok = false;
                break;
            }
            const std::size_t made = static_cast<std::size_t>(z.next_out - out);
            // The CRC is of the unpacked bytes, so it is taken from the output just made.
            crc = crc32(crc, out, static_cast<uInt>(made));
            done += made;
        }
    }
    if (deflated) inflateEnd(&z);
    // Data cut short can inflate without an error, so the length and the CRC are both compared
    // with the directory's. A reason already given by a failed read is kept.
    if (!ok || done != member.size || crc != member.crc) {
        if (reason.empty()) reason = kBroken;
        return false;
    }
    return true;
}

}  // namespace tolvek
