#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvek {

// A PCM WAV file of 16-bit samples: the 44 bytes of its RIFF header, then the samples, each
// frame's channels in turn, little-endian.
inline constexpr std::size_t kWavHeaderSize = 44;

// The file's size for `frames` frames of `channels` channels; a number no 32-bit RIFF length
// could hold is still told as it is, for the caller to refuse.
inline std::uint64_t WavFileSize(std::uint64_t frames, unsigned channels) {
    return kWavHeaderSize + frames * channels * 2;
}

// Writes the header into `into` (kWavHeaderSize bytes); the file must fit a RIFF length.
void WriteWavHeader(std::byte* into, unsigned rate, unsigned channels, std::uint64_t frames);

}  // namespace tolvek
