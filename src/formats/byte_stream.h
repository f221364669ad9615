#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/read_progress.h"
#include "platform/read_only_file.h"

namespace tolvek {

// A file read from start to end in blocks, gzip-compressed ones (found by their magic bytes)
// inflated as they are read: a .idx.gz, a .dict.dz read in order. Holds one block of each, never
// the whole file.
class ByteStream {
  public:
    ByteStream();
    ~ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // Opens at the first byte; `progress`, when given, follows the file's bytes as read.
    bool Open(const std::string& utf8Path, std::string& reason, ReadProgress* progress = nullptr);
    bool Close(std::string& reason);
    const FileIdentity& Identity() const { return file_.Identity(); }
    bool Compressed() const { return compressed_; }

    // True when no byte is left (or the stream has failed).
    bool AtEnd();
    // Appends the bytes up to `delimiter` to `out` and consumes the delimiter; false when the
    // stream ended first (what was there is in `out`) or failed.
    bool ReadUntil(char delimiter, std::string& out);
    // Reads exactly `size` bytes; false when fewer were left, or on failure.
    bool ReadExact(void* into, std::size_t size);
    // Up to `capacity` bytes, fewer only at the end; 0 at the end or on failure.
    std::size_t ReadSome(void* into, std::size_t capacity);
    // The bytes consumed so far, of the decompressed text.
    std::int64_t Position() const { return position_; }

    bool Failed() const { return failed_; }
    // The system's text, or zlib's for a stream that does not decode; empty for compressed
    // data that ends early.
    const std::string& Reason() const { return reason_; }
    bool BrokenCompression() const { return broken_; }

  private:
    bool Fill();
    bool FillInflated();
    void Fail(std::string reason, bool broken);

    struct Inflater;
    ReadOnlyFile file_;
    std::unique_ptr<Inflater> inflater_;
    ReadProgress* progress_ = nullptr;
    bool compressed_ = false;
    std::vector<char> raw_;     // bytes as read from the file
    std::vector<char> buffer_;  // text to hand out
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;        // the file has no more bytes
    bool streamEnd_ = false;  // the compressed stream is complete
    bool failed_ = false;
    bool broken_ = false;
    std::string reason_;
    std::int64_t position_ = 0;
};

}  // namespace tolvek
