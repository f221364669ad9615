// A Lingvo sound archive of any bytes: its index read, and each of its sounds decoded into the
// WAV file a compile stores.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/lsa_archive.h"
#include "memory_file.h"

using namespace tolvek;

namespace {

// Ogg's page checksum (polynomial 0x04C11DB7, no reflection).
std::uint32_t OggCrc(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Every whole Ogg page of the input given its right checksum: libogg drops a page whose sum is
// wrong, and mutated pages would never reach the Vorbis decoder behind it.
void MendPageSums(std::string& bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos;
         at = bytes.find("OggS", at + 4)) {
        if (bytes.size() - at < 27) break;
        const std::size_t segments = data[at + 26];
        if (bytes.size() - at < 27 + segments) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += data[at + 27 + i];
        const std::size_t size = 27 + segments + body;
        if (bytes.size() - at < size) break;
        for (int i = 0; i < 4; ++i)
            data[at + 22 + i] = 0;
        const std::uint32_t crc = OggCrc(data + at, size);
        for (int i = 0; i < 4; ++i)
            data[at + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

}  // namespace

// libvorbis 1.3.7 loses the list of stream numbers it was making when a chained stream's next
// link has no whole headers (8 bytes an archive opened, left to the library): not this reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:_bisect_forward_serialno\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    MendPageSums(bytes);
    fuzz::MemoryFile file(bytes);
    LsaArchive lsa;
    std::string reason;
    if (!lsa.Open(file.path(), reason)) {
        if (reason.empty()) std::abort();  // every refusal says why
        return 0;
    }
    std::vector<LsaArchive::Sound> sounds;
    lsa.ForEachSound([&](const std::string&, const LsaArchive::Sound& sound) {
        if (sounds.size() < 32) sounds.push_back(sound);
    });
    for (const LsaArchive::Sound& sound : sounds) {
        const std::uint64_t wavSize = lsa.WavSize(sound);
        if (wavSize > (1u << 20)) continue;
        // Exactly the room the size says: a write past it is the sanitizer's to see.
        const auto wav = std::make_unique<std::byte[]>(static_cast<std::size_t>(wavSize));
        std::string why;
        if (!lsa.ReadWav(sound, wav.get(), why) && why.empty()) std::abort();
    }
    return 0;
}
