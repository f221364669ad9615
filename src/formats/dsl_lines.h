#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
    // The bytes of the last line where a bad place's U+FFFD starts (see TextDecoder), in
    // order. Only a file's first kPlacedBad are placed; BadNotPlaced counts the others.
    virtual void TakeBadPlaces(std::vector<std::size_t>& places) { places.clear(); }
    virtual std::uint64_t BadNotPlaced() const { return 0; }

    // Enough to tell the author where to look; a file of nothing but bad bytes must not hold
    // a place for each.
    static constexpr std::size_t kPlacedBad = 1000;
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
    void TakeBadPlaces(std::vector<std::size_t>& places) override { places.swap(lineBad_); }
    std::uint64_t BadNotPlaced() const override { return notPlaced_; }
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
    void PlaceBad();  // moves decoderBad_ into bad_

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
    // Bad places: as the decoder gives them, then by their byte in the whole text, then the
    // last line's.
    std::vector<std::size_t> decoderBad_;
    std::deque<std::uint64_t> bad_;
    std::vector<std::size_t> lineBad_;
    std::uint64_t base_ = 0;  // the byte of the whole text text_ starts at
    std::size_t placed_ = 0;
    std::uint64_t notPlaced_ = 0;
};

}  // namespace tolvek
