#pragma once

#include <string>

namespace tolvek {

// The entry counter's caption ("17", or "17/250" in the definitions pass), kept as decimal text
// and counted up in place. A pass sends one for every entry, and formatting the number afresh
// each time cost the run's thread more than sending the update.
class CounterCaption {
  public:
    // `suffix` follows the number: "/250".
    explicit CounterCaption(std::string suffix = {}) : text_(std::move(suffix)) {}

    // The caption for `counter` (not negative): the last one counted up when `counter` is the
    // number after it, written anew otherwise.
    std::string Of(long long counter);

  private:
    std::string text_;  // the last caption: its number, then the suffix
    std::size_t digits_ = 0;
    long long counter_ = -1;
};

}  // namespace tolvek
