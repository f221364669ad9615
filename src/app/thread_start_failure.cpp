#include "app/thread_start_failure.h"

namespace tolvek::app {
namespace {
// Written and read on the window's thread only: the worker does not exist yet.
QString capturedMessage;
}  // namespace

ThreadStartFailure::ThreadStartFailure() : previous_(qInstallMessageHandler(&Handler)) {
    capturedMessage.clear();
}

ThreadStartFailure::~ThreadStartFailure() {
    qInstallMessageHandler(previous_);
}

void ThreadStartFailure::Handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedMessage = message;
}

QString ThreadStartFailure::Text() const {
    QString text = QStringLiteral("Не удалось создать поток компиляции.");
    // Qt puts the system's text in the last parentheses: "...: Thread creation error (text)".
    const qsizetype open = capturedMessage.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && capturedMessage.endsWith(QLatin1Char(')')))
        text +=
            QLatin1Char('\n') + capturedMessage.mid(open + 1, capturedMessage.size() - open - 2);
    else if (!capturedMessage.isEmpty())
        text += QLatin1Char('\n') + capturedMessage;
    return text;
}

}  // namespace tolvek::app
