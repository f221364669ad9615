#pragma once

#include <string_view>

#include "compile/checks/finding_sink.h"
#include "compile/source_reader.h"

namespace tolvek {

// A file that is no text in a one-byte encoding at all: NUL bytes (a program, an archive, a
// document), or UTF-16 without its byte-order mark, told apart by where the NULs of the file's
// start stand. Either is one finding at line 1, made once the start of the file is read.
class NulCheck {
  public:
    // `bom`: the mark the reader took off the start (its bytes count in the file's offsets).
    explicit NulCheck(ByteOrderMark bom);

    // The start of the file whose NULs tell UTF-16 from other bytes.
    static constexpr long long kSampleBytes = 4096;

    // Each part of line `lineNumber`, at `start` in the line. Every part of every line comes
    // here: the usual way through is short.
    void OnPart(std::string_view part, std::size_t start, long long lineNumber) {
        if (offset_ < kSampleBytes) Sample(part);
        if (!sawNul_) FindNul(part, start, lineNumber);
        offset_ += static_cast<long long>(part.size());
    }
    void OnLineEnd(FindingSink& sink) {
        ++offset_;  // the LF
        // Which of the two findings waits for the sample to be complete.
        if (sawNul_ && !decided_ && (offset_ >= kSampleBytes || utf16_)) Decide(sink);
    }
    void Finish(FindingSink& sink);

    // A NUL has shown that the file is no text: what else the lines look like is a
    // consequence, not a fault of their own.
    bool SawNul() const { return sawNul_; }
    // After Finish: the file is no text (NulBytes or Utf16WithoutBom was reported).
    bool FoundNoText() const { return noText_; }

  private:
    void Sample(std::string_view part);
    void FindNul(std::string_view part, std::size_t start, long long lineNumber);
    void Decide(FindingSink& sink);

    const bool utf16_;      // read as UTF-16 by its byte-order mark: the lines are converted text
    long long offset_ = 0;  // in the file, of the current part
    long long evenNuls_ = 0;
    long long oddNuls_ = 0;
    bool sawNul_ = false;
    long long nulLine_ = 0;
    long long nulPosition_ = 0;
    bool decided_ = false;
    bool noText_ = false;
};

}  // namespace tolvek
