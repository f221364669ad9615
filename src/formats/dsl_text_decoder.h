#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/dsl_encoding.h"

namespace tolvek {

class AnsiDecoder;

// A DSL file's bytes to UTF-8, a piece at a time, so no file is held whole: a UTF-16 unit or a
// UTF-8 sequence cut between two pieces is completed by the next. What is not text in the
// encoding (an unpaired surrogate, an odd last byte, an ill-formed UTF-8 sequence) becomes
// U+FFFD, and the first such place is kept, by its byte offset, for the message that names it.
class DslTextDecoder {
  public:
    // `codePage` is for DslEncoding::CodePage (and Unstated read as a code page); `offset` is the
    // byte offset of the first byte handed in, so that offsets count from the file's start.
    DslTextDecoder(DslEncoding encoding, int codePage, std::uint64_t offset = 0);
    ~DslTextDecoder();
    DslTextDecoder(const DslTextDecoder&) = delete;
    DslTextDecoder& operator=(const DslTextDecoder&) = delete;

    void Append(std::string_view bytes, std::string& out);
    // The end of the bytes: what is still held back is incomplete.
    void Finish(std::string& out);

    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    // The offset of the first byte that is not text in the encoding, or kNone.
    std::uint64_t firstBadOffset() const { return firstBad_; }
    std::uint64_t badCount() const { return badCount_; }

  private:
    void AppendUtf16(std::string_view bytes, std::string& out);
    void AppendUtf8(std::string_view bytes, std::string& out);
    void Bad(std::uint64_t offset, std::string& out);

    DslEncoding encoding_;
    std::unique_ptr<AnsiDecoder> ansi_;
    std::uint64_t offset_;  // of the next byte handed in
    std::string held_;      // bytes of an incomplete unit or sequence
    char16_t highSurrogate_ = 0;
    std::uint64_t highSurrogateOffset_ = 0;
    std::uint64_t firstBad_ = kNone;
    std::uint64_t badCount_ = 0;
};

}  // namespace tolvek
