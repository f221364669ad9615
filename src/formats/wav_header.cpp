/*
 * Writes the RIFF header for 16-bit PCM, each helper returning where the next field starts.
 */
#include "formats/wav_header.h"

#include <cstring>

namespace tolvek {
namespace {

// Low byte first whatever the machine's own order: 0x1234 in two bytes is 34, 12.
std::byte* Put(std::byte* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        *at++ = static_cast<std::byte>(value >> (8 * i) & 0xFF);
    return at;
}

std::byte* Put(std::byte* at, const char (&tag)[5]) {
    std::memcpy(at, tag, 4);
    return at + 4;
}

}  // namespace

void WriteWavHeader(std::byte* into, unsigned rate, unsigned channels, std::uint64_t frames) {
    const auto data = static_cast<std::uint32_t>(frames * channels * 2);
    std::byte* at = Put(into, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    at = Put(at, 36 + data, 4);
    at = Put(at, "WAVE");
    at = Put(at, "fmt ");
    at = Put(at, 16, 4);
    at = Put(at, 1, 2);  // PCM
    at = Put(at, channels, 2);
    at = Put(at, rate, 4);
    at = Put(at, rate * channels * 2, 4);  // bytes a second
    at = Put(at, channels * 2, 2);         // bytes a frame
    at = Put(at, 16, 2);                   // bits a sample
    at = Put(at, "data");
    Put(at, data, 4);
}

}  // namespace tolvek
