#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/vorbis_stream.h"
#include "platform/read_only_file.h"

namespace tolvek {

// A Lingvo sound archive (.lsa): the signature "L9SA", an index of sounds by name, then one Ogg
// Vorbis stream whose frames are the sounds one after another, each a run of the index's
// length. Only the index is kept (a name and two numbers a sound); a sound is decoded on its own,
// when asked for, into a PCM WAV file.
class LsaArchive {
  public:
    struct Sound {
        std::uint64_t first = 0;  // its first frame in the stream
        std::uint32_t frames = 0;
    };

    // Reads the index and the stream's headers; false with the reason, worded for the log.
    bool Open(const std::string& utf8Path, std::string& reason);

    // The sound of a name, its letters' case aside as Lingvo's own lookup has it; null when
    // there is none.
    const Sound* Find(std::string_view name) const;
    std::uint64_t WavSize(const Sound& sound) const;
    // Its WAV file into `into`, which has room for WavSize(sound) bytes.
    bool ReadWav(const Sound& sound, std::byte* into, std::string& reason);

    // Every sound, by its name's upper case, in no order.
    template <typename Visit>
    void ForEachSound(Visit visit) const {
        for (const auto& [name, sound] : sounds_)
            visit(name, sound);
    }

  private:
    bool ReadIndex(std::int64_t& end, std::string& reason);

    ReadOnlyFile file_;
    std::unordered_map<std::string, Sound> sounds_;  // by the name's upper case
    VorbisStream stream_;
};

}  // namespace tolvek
