#include "app/memo_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace tolvek::app {
namespace {

class MemoFrame : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Painted before the style's frame, which, where it is not clipped, lies over this line.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* memo = static_cast<QWidget*>(watched);
            QPainter painter(memo);
            painter.setRenderHint(QPainter::Antialiasing);
            // The frame colour of the edits beside it (the Fusion style's outline).
            painter.setPen(QPen(memo->palette().color(QPalette::Window).darker(140), 1.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(memo->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void DrawMemoFrameAtAnyScale(QAbstractScrollArea* memo) {
    memo->installEventFilter(new MemoFrame(memo));
}

}  // namespace tolvek::app
