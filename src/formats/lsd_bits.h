#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/read_only_file.h"

namespace tolvek {

// A Lingvo dictionary's bit stream: bits are read from the high bit of each byte down, numbers
// of up to 32 bits with their first bit highest. The file is read through one block at a time,
// never whole. Where a part is enciphered (Lingvo x6's tables and articles), each byte is
// XORed with a key that the byte before it (as stored) chooses, from the first byte of the part
// on, so a part can be read from its start without the bytes before it.
//
// Reading past the file's end, or a failure of the system, sets a sticky failure: the reads
// after it give 0, and the caller checks Failed() where a part ends.
class LsdBits {
  public:
    explicit LsdBits(ReadOnlyFile& file) : file_(file), size_(file.Identity().size) {}

    // Starts reading at byte `offset`, enciphered from there on when `enciphered`.
    void Seek(std::int64_t offset, bool enciphered = false);
    // `count` bits, 0 to 32.
    std::uint32_t Read(int count) {
        if (held_ < count && !Fill(count)) {
            Cut();
            return 0;
        }
        held_ -= count;
        return static_cast<std::uint32_t>((buffer_ >> held_) & ((std::uint64_t{1} << count) - 1));
    }
    // The next `count` bits (at most 32) without taking them; past the file's end as zeros.
    std::uint32_t Peek(int count) {
        if (held_ < count) Fill(count);
        if (held_ >= count)
            return static_cast<std::uint32_t>((buffer_ >> (held_ - count)) &
                                              ((std::uint64_t{1} << count) - 1));
        return static_cast<std::uint32_t>((buffer_ << (count - held_)) &
                                          ((std::uint64_t{1} << count) - 1));
    }
    // Takes `count` bits Peek gave; false (and failed) when the file has fewer.
    bool Skip(int count) {
        if (held_ < count) {
            Cut();
            return false;
        }
        held_ -= count;
        return true;
    }
    // A little-endian number of `bytes` bytes, from a byte's start.
    std::uint32_t ReadLittle(int bytes);
    // Fails as at the file's end: what is to be read next runs past it.
    void Cut() { Fail({}); }
    // The rest of the current byte is skipped.
    void Align() { held_ -= held_ % 8; }

    // The byte the next bit is in.
    std::int64_t Position() const { return next_ - (held_ + 7) / 8; }
    // Bits left before the file's end.
    std::int64_t BitsLeft() const { return (size_ - next_) * 8 + held_; }

    bool Failed() const { return failed_; }
    // Where the failure was met, and the system's reason (empty when the file ended).
    std::int64_t FailedAt() const { return failedAt_; }
    const std::string& Reason() const { return reason_; }

  private:
    static constexpr std::size_t kBlock = 1 << 16;
    // Tops the held bits up to 57 or more, as far as the file goes; false when fewer than
    // `wanted` are held then.
    bool Fill(int wanted);
    bool LoadBlock();
    void Fail(std::string reason);

    ReadOnlyFile& file_;
    std::int64_t size_;
    std::vector<std::uint8_t> block_;
    std::int64_t blockStart_ = 0;
    std::int64_t blockEnd_ = 0;
    std::int64_t next_ = 0;     // the next byte to take from the file
    std::uint64_t buffer_ = 0;  // the held bits are its lowest `held_`
    int held_ = 0;
    bool enciphered_ = false;
    std::uint8_t key_ = 0;
    bool failed_ = false;
    std::int64_t failedAt_ = -1;
    std::string reason_;
};

// The cipher's keys, for a writer of enciphered parts: the first byte's, and the one after a
// byte stored as `stored`.
std::uint8_t LsdFirstCipherKey();
std::uint8_t LsdCipherKeyAfter(std::uint8_t stored);

}  // namespace tolvek
