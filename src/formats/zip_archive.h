#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/read_only_file.h"

// A ZIP archive's members, found through its central directory and read one at a time: a DSL
// dictionary's media often come packed as NAME.dsl.files.zip. Stored and deflated members are
// read (ZIP64 sizes too); a member is inflated straight into the caller's bytes, so reading
// one holds no more than the member and a block of the archive.
namespace tolvek {

class ZipArchive {
  public:
    struct Member {
        std::uint64_t size = 0;    // unpacked
        std::uint64_t packed = 0;  // as stored
        std::uint64_t header = 0;  // the local header's offset
        std::uint32_t crc = 0;
        std::uint16_t method = 0;  // 0 stored, 8 deflated
        bool encrypted = false;
    };

    // Reads the central directory; false with the reason when the file is no ZIP archive.
    bool Open(const std::string& utf8Path, std::string& reason);
    // The member of exactly that name ("/" between folders), or null.
    const Member* Find(std::string_view name) const;
    // The member's `size` bytes into `into`, checked against its CRC; false with the reason.
    bool Read(const Member& member, std::byte* into, std::string& reason);

  private:
    bool ReadDirectory(std::uint64_t offset, std::uint64_t size, std::uint64_t count,
                       std::string& reason);

    ReadOnlyFile file_;
    std::unordered_map<std::string, Member> members_;
};

}  // namespace tolvek
