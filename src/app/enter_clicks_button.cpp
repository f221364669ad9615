#include "app/enter_clicks_button.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tolvek::app {
namespace {

// Qt's push buttons take Enter only as default buttons of a dialog; this takes it first.
class EnterClicks : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // A held key clicks once: the help page would otherwise open again and again.
        auto* button = static_cast<QPushButton*>(watched);
        if (!key->isAutoRepeat() && button->isEnabled()) button->click();
        return true;
    }
};

}  // namespace

void ClickOnEnter(QPushButton* button) {
    button->installEventFilter(new EnterClicks(button));
}

}  // namespace tolvek::app
