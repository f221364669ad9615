#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/read_only_file.h"

namespace tolvek {

// An Ogg Vorbis stream that fills the rest of an open file from `start`, decoded by libvorbis
// a run of frames at a time: it seeks to the run's first frame and decodes only as far as the
// run goes, so what it holds is the library's own state, never the whole stream.
class VorbisStream {
  public:
    VorbisStream();
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Reads the stream's headers; false with the reason (worded for the log) when the bytes
    // there are no Ogg Vorbis stream. The file stays the caller's and must outlive the stream.
    bool Open(ReadOnlyFile& file, std::int64_t start, std::int64_t end, std::string& reason);

    unsigned Rate() const { return rate_; }
    unsigned Channels() const { return channels_; }
    // Frames in the whole stream.
    std::uint64_t Frames() const { return frames_; }

    // `count` frames from frame `first` as 16-bit little-endian samples into `into`, which has
    // room for count * Channels() * 2 bytes; false with the reason when the stream does not
    // give them all.
    bool Decode(std::uint64_t first, std::uint64_t count, std::byte* into, std::string& reason);

  private:
    struct State;
    std::unique_ptr<State> state_;
    unsigned rate_ = 0, channels_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace tolvek
