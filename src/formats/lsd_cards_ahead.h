#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "formats/dsl_lines.h"
#include "formats/lsd_cards.h"

namespace tolvek {

class LsdCards;
struct LsdCardText;

// The cards of a Lingvo dictionary made on a thread of their own while the reader turns the
// ones before into entries: decoding an article takes as long as writing its markup as HTML.
// A few megabytes of cards are held ahead, no more (and as many taken by the reader); their
// room goes back to the thread, so that what one thread allocates the other does not free. What the
// thread throws (running out of memory) is thrown where the lines are read.
class LsdCardsAhead : public DslLineSource {
  public:
    // `cards` is only the thread's until this ends.
    explicit LsdCardsAhead(LsdCards& cards);
    ~LsdCardsAhead() override;
    LsdCardsAhead(const LsdCardsAhead&) = delete;
    LsdCardsAhead& operator=(const LsdCardsAhead&) = delete;

    bool NextLine(std::string& line) override;
    // True once the cards have ended because they failed (LsdCards::Failure() then says why).
    bool Failed();

  private:
    static constexpr std::size_t kHeldBytes = std::size_t{4} << 20;
    static constexpr std::size_t kKeptRoom = std::size_t{1} << 16;
    void Make();

    LsdCards& cards_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<LsdCardText> ready_;
    std::deque<LsdCardText> spare_;  // read, for the thread to fill again
    std::size_t readyBytes_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool stop_ = false;
    bool readerWaiting_ = false;
    bool makerWaiting_ = false;
    std::exception_ptr thrown_;
    std::deque<LsdCardText> taken_;  // the reader's, out of ready_
    std::deque<LsdCardText> done_;   // the reader's, read, for spare_
    LsdCardText card_;               // the one being read
    std::size_t next_ = 0;
    std::thread thread_;
};

}  // namespace tolvek
