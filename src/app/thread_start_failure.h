#pragma once

#include <QString>
#include <QtGlobal>

namespace tolvek::app {

// Catches what Qt says while a thread is being started: QThread::start() reports a failure
// to create the thread only as a warning that carries the system's error text. While an
// object of this class lives, Qt's messages go to it instead of the previous handler.
class ThreadStartFailure {
  public:
    ThreadStartFailure();
    ~ThreadStartFailure();
    ThreadStartFailure(const ThreadStartFailure&) = delete;
    ThreadStartFailure& operator=(const ThreadStartFailure&) = delete;

    // The message box's text: what failed and the system's reason, when Qt gave one.
    QString Text() const;

  private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler previous_;
};

}  // namespace tolvek::app
