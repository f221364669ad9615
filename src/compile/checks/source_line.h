#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvek {

// The line the source check is reading, as its detectors see it: what the parts that came in
// so far have shown. Holds the line's first bytes only, never the whole line.
class SourceLine {
  public:
    // Enough of a line's first bytes for a quote of 100 characters and a little more.
    static constexpr std::size_t kPrefixBytes = 512;
    static constexpr std::size_t kNoBadByte = std::string_view::npos;

    // Takes the line's next part. Returns the offset in the line of its first byte that is not
    // UTF-8 when this part shows it (it may stand in an earlier part, a sequence this one does
    // not complete), kNoBadByte otherwise.
    std::size_t Add(std::string_view part);
    // After the last part: the offset of a UTF-8 sequence that the line end cut, or kNoBadByte.
    std::size_t End();
    // Forgets this line for the next one.
    void Next() {
        ++number_;
        bytes_ = 0;
        prefix_.clear();
        carry_.clear();
        onlyCrs_ = true;
        hasNonAscii_ = false;
        isUtf8_ = true;
    }

    // 1-based, of the line being read.
    long long Number() const { return number_; }
    // Of the parts so far.
    std::size_t Bytes() const { return bytes_; }
    // The first kPrefixBytes bytes.
    const std::string& Prefix() const { return prefix_; }
    // No text: the reader drops every CR.
    bool OnlyCrs() const { return onlyCrs_; }
    bool HasNonAscii() const { return hasNonAscii_; }
    // No byte that is not UTF-8 so far; a sequence that the next part may complete counts as
    // UTF-8 until End.
    bool IsUtf8() const { return isUtf8_; }

  private:
    std::size_t Validate(std::string_view part, std::size_t start);
    std::size_t Bad(std::size_t offset);

    long long number_ = 1;
    std::size_t bytes_ = 0;
    std::string prefix_;
    std::string carry_;  // a UTF-8 sequence that continues in the next part
    bool onlyCrs_ = true;
    bool hasNonAscii_ = false;
    bool isUtf8_ = true;
};

}  // namespace tolvek
