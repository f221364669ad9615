// The queue between the worker and the window: nothing lost or reordered that the window
// shows, stretches of counter and progress updates merged, nothing kept once closed.
#include <QTest>
#include <string>
#include <thread>
#include <vector>

#include "app/update_queue.h"

using tolvek::UiUpdate;
using tolvek::app::UpdateQueue;

class UpdateQueueTest : public QObject {
    Q_OBJECT
  private slots:
    void mergesCounterAndProgressBetweenLogsAndButtons();
    void takeStartsAFreshStretch();
    void closedQueueKeepsNothing();
    void workerAndWindowConcurrently();
};

void UpdateQueueTest::mergesCounterAndProgressBetweenLogsAndButtons() {
    UpdateQueue queue;
    for (const UiUpdate& u :
         {UiUpdate::Button(false), UiUpdate::Counter("1"), UiUpdate::Counter("2"),
          UiUpdate::Progress(0), UiUpdate::Counter("3"), UiUpdate::Log("warning"),
          UiUpdate::Progress(5), UiUpdate::Counter("4/9"), UiUpdate::Progress(6),
          UiUpdate::Log("Всё готово."), UiUpdate::Progress(0), UiUpdate::Button(true)})
        queue.Send(u);
    const std::vector<UiUpdate> expected = {
        UiUpdate::Button(false),      UiUpdate::Counter("3"), UiUpdate::Progress(0),
        UiUpdate::Log("warning"),     UiUpdate::Progress(6),  UiUpdate::Counter("4/9"),
        UiUpdate::Log("Всё готово."), UiUpdate::Progress(0),  UiUpdate::Button(true)};
    QVERIFY(queue.Take() == expected);
    QVERIFY(queue.Take().empty());
}

void UpdateQueueTest::takeStartsAFreshStretch() {
    UpdateQueue queue;
    queue.Send(UiUpdate::Counter("1"));
    QVERIFY(queue.Take() == std::vector{UiUpdate::Counter("1")});
    queue.Send(UiUpdate::Counter("2"));
    queue.Send(UiUpdate::Counter("3"));
    QVERIFY(queue.Take() == std::vector{UiUpdate::Counter("3")});
}

void UpdateQueueTest::closedQueueKeepsNothing() {
    UpdateQueue queue;
    queue.Send(UiUpdate::Log("before"));
    queue.Close();
    queue.Send(UiUpdate::Log("after"));
    queue.Send(UiUpdate::Button(true));
    QVERIFY(queue.Take().empty());
}

// A worker sending as fast as it can while the window takes batches: every log arrives once
// and in order, the last caption arrives, and the queue never holds more than the logs.
void UpdateQueueTest::workerAndWindowConcurrently() {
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
    QCOMPARE(static_cast<int>(logs.size()), kEntries / 1000);
    for (std::size_t i = 0; i < logs.size(); ++i)
        QCOMPARE(logs[i], std::to_string((i + 1) * 1000));
    QCOMPARE(lastCounter, std::to_string(kEntries));
    // Each log closes a stretch holding at most one counter and one progress update.
    QVERIFY2(largestBatch <= 3 * (kEntries / 1000) + 3, qPrintable(QString::number(largestBatch)));
}

QTEST_GUILESS_MAIN(UpdateQueueTest)
#include "update_queue_test.moc"
