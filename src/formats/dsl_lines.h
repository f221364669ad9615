#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/dsl_encoding.h"
#include "formats/dsl_text_decoder.h"
#include "formats/markup_byte_source.h"

namespace tolvek {

// The lines of a DSL file as UTF-8, one at a time, without their line ends.
class DslLineSource {
  public:
    virtual ~DslLineSource() = default;
    // False at the end.
    virtual bool NextLine(std::string& line) = 0;
};

// The lines of a byte source in an encoding, ended by LF or CR LF (a lone CR stays in its
// line, but for one that ends the file). The byte-order mark is read and not decoded; the decoder's
// offsets still count it.
class DslDecodedLines : public DslLineSource {
  public:
    DslDecodedLines(MarkupByteSource& bytes, const DslEncodingFound& encoding,
                    int unstatedCodePage);
    bool NextLine(std::string& line) override;
    const DslTextDecoder& decoder() const { return decoder_; }
    // The longest line handed out so far, in bytes of UTF-8.
    std::size_t LongestLine() const { return longest_; }
    // A line of `bytes` may come (an earlier reading of the same file met one): a line longer
    // than a piece gets that room at once instead of doubling its way to it.
    void ExpectLongest(std::size_t bytes) { expected_ = bytes; }
    // The bytes the source holds, when known: a long line's room grows by more than doubling,
    // but never past what the rest of them could decode to.
    void ExpectInput(std::uint64_t bytes) { input_ = bytes; }
    // Room that a long line takes when it is large enough, instead of new room.
    void GiveRoom(std::string room) { room_ = std::move(room); }

  private:
    bool Fill();  // false at the end of the bytes
    // Hands out `length` bytes from pos_ as the line; the next line starts at `next`.
    void Take(std::size_t length, std::size_t next, std::string& line);

    MarkupByteSource& bytes_;
    DslTextDecoder decoder_;
    std::size_t skip_;
    std::string text_;  // decoded, not yet handed out from pos_
    std::size_t pos_ = 0;
    std::size_t scanned_ = 0;  // no line end in text_ before it, from pos_ on
    std::vector<char> piece_;  // the bytes of one read
    std::size_t longest_ = 0;
    std::size_t expected_ = 0;
    std::uint64_t input_ = 0;
    std::string room_;
    std::uint64_t consumed_ = 0;  // of the source's bytes, read so far
    bool ended_ = false;
};

}  // namespace tolvek
