#pragma once

#include <array>
#include <cstddef>

namespace tolvek {

// The one rule for how much of a kind is told: the first kMaxPerKind findings of a kind one by
// one, the rest only counted, to be told as one "how many more" from the first not told. Every
// checker of a source (the three-line check, the checks of a format's reading) keeps one.
template <std::size_t Kinds>
class KindCap {
  public:
    static constexpr long long kMaxPerKind = 10;

    // Counts a finding of `kind`; true when it is to be told one by one. `line`: where it is,
    // kept for the first that is not. `count`: how many it stands for, told as one.
    bool Admit(std::size_t kind, long long line, long long count = 1) {
        const long long before = count_[kind];
        count_[kind] += count;
        if (before < kMaxPerKind) return true;
        if (before == kMaxPerKind) firstMore_[kind] = line;
        return false;
    }
    // After the last finding: `tell(kind, firstLine, count)` for each kind with more than told.
    template <class Tell>
    void ForEachMore(Tell tell) const {
        for (std::size_t kind = 0; kind < Kinds; ++kind)
            if (count_[kind] > kMaxPerKind)
                tell(kind, firstMore_[kind], count_[kind] - kMaxPerKind);
    }
    long long Count(std::size_t kind) const { return count_[kind]; }

  private:
    std::array<long long, Kinds> count_{};
    std::array<long long, Kinds> firstMore_{};
};

}  // namespace tolvek
