/*
 * Runs LsdCards on a second thread and hands its lines to the reader in order. Make queues whole
 * cards in ready_; NextLine takes the full queue in one swap, reads it without the lock, and
 * returns emptied cards through spare_. One mutex guards what both sides touch, and one condition
 * variable serves both waits, each with its own flag and test. The end, a failure or an exception
 * reaches the reader after the cards made before it.
 */
#include "formats/lsd_cards_ahead.h"

#include "formats/lsd_cards.h"

namespace tolvek {

LsdCardsAhead::LsdCardsAhead(LsdCards& cards) : cards_(cards) {
    // thread_ is declared last, so the fields Make uses are built before it starts.
    thread_ = std::thread([this] { Make(); });
}

LsdCardsAhead::~LsdCardsAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that Make cannot miss it between testing its wait and going to
        // sleep.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void LsdCardsAhead::Make() {
    try {
        LsdCardText card;
        for (;;) {
            // The card is decoded outside the lock, so the reader can take others meanwhile.
            const bool made = cards_.NextCard(card);
            const std::size_t bytes = card.text.size() + card.ends.size() * sizeof(std::size_t);
            std::unique_lock<std::mutex> lock(mutex_);
            if (!made) {
                ended_ = true;
                failed_ = cards_.Failed();
                changed_.notify_all();
                return;
            }
            // Tested before the card is added, so the queue may pass kHeldBytes by one card; a
            // card larger than the limit still gets through.
            if (readyBytes_ >= kHeldBytes) {
                makerWaiting_ = true;
                changed_.wait(lock, [&] { return stop_ || readyBytes_ < kHeldBytes; });
                makerWaiting_ = false;
            }
            if (stop_) return;
            ready_.push_back(std::move(card));
            readyBytes_ += bytes;
            card = LsdCardText();
            if (!spare_.empty()) {
                card = std::move(spare_.front());
                spare_.pop_front();
            }
            // The reader is woken only when it waits: a card each would cost more than it is.
            if (readerWaiting_) changed_.notify_all();
        }
    } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex_);
        thrown_ = std::current_exception();
        ended_ = true;
        changed_.notify_all();
    }
}

bool LsdCardsAhead::NextLine(std::string& line) {
    while (next_ >= card_.ends.size()) {
        if (!card_.ends.empty()) {
            done_.push_back(std::move(card_));
            card_ = LsdCardText();
        }
        if (taken_.empty()) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The room of the cards read goes back with the next take.
            while (!done_.empty()) {
                // A long article's room is not kept for the short ones after it.
                if (done_.front().text.capacity() <= kKeptRoom)
                    spare_.push_back(std::move(done_.front()));
                done_.pop_front();
            }
            if (ready_.empty() && !ended_) {
                readerWaiting_ = true;
                changed_.wait(lock, [&] { return !ready_.empty() || ended_; });
                readerWaiting_ = false;
            }
            // Cards still queued go out before the end or the exception does.
            if (ready_.empty()) {
                if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
                return false;
            }
            // Every card made so far at once.
            taken_.swap(ready_);
            readyBytes_ = 0;
            if (makerWaiting_) changed_.notify_all();
        }
        card_ = std::move(taken_.front());
        taken_.pop_front();
        next_ = 0;
    }
    // A line starts where the one before ended: with ends 5 and 9, the second is the 4 bytes from
    // 5.
    const std::size_t start = next_ == 0 ? 0 : card_.ends[next_ - 1];
    line.assign(card_.text, start, card_.ends[next_] - start);
    ++next_;
    return true;
}

bool LsdCardsAhead::Failed() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_ && failed_;
}

}  // namespace tolvek
