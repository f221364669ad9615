#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvek {

// The bytes around a line's first byte that is not UTF-8, gathered as the line's parts pass
// (a line is never held whole): some before it, kept from the parts before, and some after it,
// taken from the parts that follow.
class BadByteWindow {
  public:
    // This many bytes before the bad one and after it are quoted.
    static constexpr std::size_t kBefore = 16;
    static constexpr std::size_t kAfter = 24;

    // Each part of the line, at `start` in the line. `bad`: the offset in the line of its first
    // bad byte when this part showed it (SourceLine::kNoBadByte otherwise); `gather`: whether
    // the bytes around it are wanted. At the line's end, a bad byte it shows comes with an
    // empty part.
    void OnPart(std::string_view part, std::size_t start, std::size_t bad, bool gather);
    void Clear() {
        position_ = 0;
        tail_.clear();
        window_.clear();
        wanted_ = 0;
    }

    // 1-based, in the line; 0 while the line has none.
    long long BadPosition() const { return position_; }
    // Whether the bytes around the line's bad byte were gathered.
    bool Gathered() const { return !window_.empty(); }

    // What a quote shows of the line: its bytes, CRs dropped, ending on a whole character,
    // and whether the line goes on before them and after them.
    struct Excerpt {
        std::string bytes;
        bool cutBefore = false;
        bool cutAfter = false;
    };
    Excerpt Quoted() const;

  private:
    void KeepTail(std::string_view part);
    void Gather(std::size_t bad, std::string_view part, std::size_t partStart);

    long long position_ = 0;
    std::string tail_;  // the line's last bytes before the current part
    std::string window_;
    std::size_t badAt_ = 0;
    std::size_t wanted_ = 0;  // bytes still to come after the bad one
    std::size_t start_ = 0;   // the window's first byte in the line
};

}  // namespace tolvek
