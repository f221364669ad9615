#include "app/caption_fit.h"

#include <QFont>
#include <QWidget>
#include <algorithm>

namespace tolvek::app {
namespace {

// Below this a caption is no longer read comfortably; a text that needs even less is cut.
constexpr int kSmallestPixelSize = 8;

}  // namespace

void FitCaption(QWidget* control, Keep keep, int limit, bool atLeastGiven) {
    const QRect given = control->geometry();
    const int kept = keep == Keep::Left ? given.left() : given.left() + given.width();
    const int room = keep == Keep::Left ? limit - kept : kept - limit;
    int needed = control->sizeHint().width();
    if (needed > room) {
        QFont font = control->font();
        while (needed > room && font.pixelSize() > kSmallestPixelSize) {
            font.setPixelSize(font.pixelSize() - 1);
            control->setFont(font);
            needed = control->sizeHint().width();
        }
    }
    int width = atLeastGiven ? std::max(needed, given.width()) : needed;
    width = std::min(width, room);
    const int left = keep == Keep::Left ? kept : kept - width;
    control->setGeometry(left, given.top(), width, given.height());
}

void FitToCaption(QWidget* control, const window::ControlDescription& row) {
    if (row.widen == window::Widen::No) return;
    FitCaption(control, row.widen == window::Widen::ToTheLeft ? Keep::Right : Keep::Left,
               row.widenLimit, row.kind != window::ControlKind::Label);
}

}  // namespace tolvek::app
