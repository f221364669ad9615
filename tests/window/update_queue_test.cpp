// The queue between the worker and the window: nothing lost or reordered that the window
// shows, stretches of counter and progress updates merged, nothing kept once closed.
#include "window/update_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace tolvek::window {
namespace {

TEST(UpdateQueueTest, MergesCounterAndProgressBetweenLogsAndButtons) {
    UpdateQueue queue;
    for (UiUpdate u : {UiUpdate::Button(false), UiUpdate::Counter("1"), UiUpdate::Counter("2"),
                       UiUpdate::Progress(0), UiUpdate::Counter("3"), UiUpdate::Log("warning"),
                       UiUpdate::Progress(5), UiUpdate::Counter("4/9"), UiUpdate::Progress(6),
                       UiUpdate::Log("Всё готово."), UiUpdate::Progress(0), UiUpdate::Button(true)})
        queue.Send(std::move(u));
    const std::vector<UiUpdate> expected = {
        UiUpdate::Button(false),      UiUpdate::Counter("3"), UiUpdate::Progress(0),
        UiUpdate::Log("warning"),     UiUpdate::Progress(6),  UiUpdate::Counter("4/9"),
        UiUpdate::Log("Всё готово."), UiUpdate::Progress(0),  UiUpdate::Button(true)};
    EXPECT_EQ(queue.Take(), expected);
    EXPECT_TRUE(queue.Take().empty());
}

TEST(UpdateQueueTest, TakeStartsAFreshStretch) {
    UpdateQueue queue;
    queue.Send(UiUpdate::Counter("1"));
    EXPECT_EQ(queue.Take(), std::vector{UiUpdate::Counter("1")});
    queue.Send(UiUpdate::Counter("2"));
    queue.Send(UiUpdate::Counter("3"));
    EXPECT_EQ(queue.Take(), std::vector{UiUpdate::Counter("3")});
}

TEST(UpdateQueueTest, ClosedQueueKeepsNothing) {
    UpdateQueue queue;
    queue.Send(UiUpdate::Log("before"));
    queue.Close();
    queue.Send(UiUpdate::Log("after"));
    queue.Send(UiUpdate::Button(true));
    EXPECT_TRUE(queue.Take().empty());
}

// A worker sending as fast as it can while the window takes batches: every log arrives once
// and in order, the last caption arrives, and the queue never holds more than the logs.
TEST(UpdateQueueTest, WorkerAndWindowConcurrently) {
    constexpr int kEntries = 300000;
    UpdateQueue queue;
    std::thread worker([&queue] {
        for (int k = 1; k <= kEntries; ++k) {
            queue.Send(UiUpdate::Progress(k % 100));
            queue.Send(UiUpdate::Counter(std::to_string(k)));
            if (k % 1000 == 0) queue.Send(UiUpdate::Log(std::to_string(k)));
        }
        queue.Send(UiUpdate::Button(true));
    });
    std::vector<std::string> logs;
    std::string lastCounter;
    std::size_t largestBatch = 0;
    bool done = false;
    while (!done) {
        const std::vector<UiUpdate> batch = queue.Take();
        largestBatch = std::max(largestBatch, batch.size());
        for (const UiUpdate& u : batch) {
            if (u.kind == UiUpdate::Kind::Log) logs.push_back(u.text);
            if (u.kind == UiUpdate::Kind::Counter) lastCounter = u.text;
            done = done || u.kind == UiUpdate::Kind::Button;
        }
        std::this_thread::yield();
    }
    worker.join();
    ASSERT_EQ(logs.size(), std::size_t{kEntries / 1000});
    for (std::size_t i = 0; i < logs.size(); ++i)
        EXPECT_EQ(logs[i], std::to_string((i + 1) * 1000));
    EXPECT_EQ(lastCounter, std::to_string(kEntries));
    // Each log closes a stretch holding at most one counter and one progress update.
    EXPECT_LE(largestBatch, std::size_t{3 * (kEntries / 1000) + 3});
}

}  // namespace
}  // namespace tolvek::window
