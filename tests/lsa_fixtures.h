#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lingvo sound archives (.lsa) written by the tests: an index of sounds by name, then one Ogg
// Vorbis stream of a tone, encoded with libvorbisenc, whose frames are the sounds in turn.
namespace tolvek::test {

struct LsaSound {
    std::string name;  // UTF-8; written as UTF-16
    std::uint32_t frames = 0;
    bool group = false;  // a group's heading: no sound, no frames
};

struct LsaBytes {
    std::string bytes;
    std::size_t streamStart = 0;  // where the Ogg stream begins
};

// The index of `sounds` and a tone of `streamFrames` frames (their sum when 0).
LsaBytes Lsa(const std::vector<LsaSound>& sounds, unsigned rate = 22050, unsigned channels = 1,
             std::uint32_t streamFrames = 0);

// An Ogg Vorbis stream decoded from its start to its end with libvorbisfile: 16-bit
// little-endian samples, each frame's channels in turn.
std::string DecodedWhole(const std::string& ogg);

}  // namespace tolvek::test
