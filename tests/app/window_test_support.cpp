/*
 * Gives window tests their shared steps: writing a numbered source, choosing it through the real
 * dialog, waiting for the compile to finish, and measuring whether captions fit and controls keep
 * clear of each other. The layout check gathers one line of text per fault instead of stopping at
 * the first, so a test can compare the list with an empty one. The usual order is to write the
 * source, choose it, press Button2 and then wait. These steps run on the window's thread, since
 * they touch its widgets and need its event loop.
 */
#include "window_test_support.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <optional>
#include <string>

#include "app/form1.h"

namespace fs = std::filesystem;

namespace tolvek::test {
namespace {

// The room a control gives its caption's text, in its own coordinates, and the caption.
struct CaptionRoom {
    QRect room;
    QString text;
};

// Returns nullopt for a control of another kind, which the caption check then skips.
std::optional<CaptionRoom> RoomOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        return CaptionRoom{label->contentsRect(), label->text()};
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        // The style works out the contents rectangle from the option's rect, which initFrom copies
        // from the box; without it the room would come out empty.
        option.initFrom(box);
        option.text = box->text();
        return CaptionRoom{box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box),
                           box->text()};
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // With a margin of 4 and a frame of 2 the inset is 4, so a 75x25 button leaves 67x17 for
        // its text.
        const int inset =
            button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2 +
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        return CaptionRoom{button->rect().adjusted(inset, inset, -inset, -inset), button->text()};
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        // The title stands on the top frame line, with a gap on either side of it.
        const int titleHeight = QFontMetrics(group->font()).height();
        return CaptionRoom{QRect(8, 0, group->width() - 16, titleHeight), group->title()};
    }
    return std::nullopt;
}

QString Describe(const QWidget* control, const QRect& rect) {
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(control->objectName())
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The controls that stand side by side in `parent`: every visible child with a name.
QList<QWidget*> Controls(QWidget* parent) {
    QList<QWidget*> controls;
    // isVisibleTo asks about visibility relative to the parent, so controls count even while the
    // window itself has not been shown.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->objectName().isEmpty() && child->isVisibleTo(parent) && !child->isWindow())
            controls << child;
    return controls;
}

}  // namespace

QStringList CaptionFaults(app::TForm1& form) {
    QStringList faults;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const std::optional<CaptionRoom> caption = RoomOf(control);
        if (!caption || control->isWindow() || caption->text.trimmed().isEmpty()) continue;
        const QFontMetricsF metrics(control->font());
        const qreal width = metrics.horizontalAdvance(caption->text);
        // Font heights can be fractional, so one pixel of excess height is allowed; width gets no
        // such allowance.
        if (width > caption->room.width() || metrics.height() > caption->room.height() + 1)
            faults << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                          .arg(control->objectName(), caption->text)
                          .arg(width)
                          .arg(metrics.height())
                          .arg(caption->room.width())
                          .arg(caption->room.height());
    }
    // Inside the group boxes' frames (clear of their lines), and never over each other.
    for (QGroupBox* group : {form.GroupBox1, form.GroupBox2}) {
        const QRect inside = group->rect().adjusted(2, 2, -2, -2);
        for (QWidget* control : Controls(group))
            if (!inside.contains(control->geometry()))
                faults << Describe(control, control->geometry()) + " crosses the frame of " +
                              group->objectName();
    }
    // geometry() is relative to the parent, so this comparison holds only while Button2 and
    // GroupBox1 share one.
    if (!form.GroupBox1->geometry().adjusted(2, 2, -2, -2).contains(form.Button2->geometry()))
        faults << Describe(form.Button2, form.Button2->geometry()) + " leaves GroupBox1's frame";
    // Controls of different group boxes can be compared only in common coordinates, so their
    // corners are mapped to the form.
    QList<QPair<QWidget*, QRect>> placed;
    for (QWidget* parent :
         {static_cast<QWidget*>(form.GroupBox1), static_cast<QWidget*>(form.GroupBox2)})
        for (QWidget* control : Controls(parent))
            placed.append({control, QRect(control->mapTo(&form, QPoint()), control->size())});
    placed.append({form.Button2, form.Button2->geometry()});
    placed.append({form.Button3, form.Button3->geometry()});
    // Starting at i + 1 tests each pair once and no control against itself. Rectangles that merely
    // touch do not intersect.
    for (qsizetype i = 0; i < placed.size(); ++i)
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            if (placed[i].second.intersects(placed[j].second))
                faults << Describe(placed[i].first, placed[i].second) + " overlaps " +
                              Describe(placed[j].first, placed[j].second);
    for (QLabel* label : {form.StaticText1, form.StaticText2, form.StaticText3, form.StaticText4,
                          form.StaticText5, form.StaticText6, form.StaticText7, form.StaticText8}) {
        const QRect g = label->geometry();
        // x + width is the first pixel past the label: x 400 with width 92 passes, and 330 is the
        // smallest x accepted.
        if (g.x() + g.width() != 492 || g.x() < 324 + 6)
            faults << Describe(label, g) + " does not end at 492 clear of its field";
    }
    return faults;
}

void WriteSource(const fs::path& path, long long entries) {
    // Binary mode keeps each line end a single LF on platforms that would otherwise translate it.
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    for (long long k = 1; k <= entries; ++k) {
        const std::string word = "word" + std::to_string(k);
        chunk += word + "\ndefinition of " + word + "\n\n";
        // Text goes out in pieces of about 1 MiB, so memory stays bounded for large counts; the
        // write after the loop carries the remainder.
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Returns true at once if nothing is running, so the compile must be started first.
bool WaitForCompileEnd(app::TForm1& form, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!form.Button2->isEnabled() || form.CompileRunning()) {
        if (clock.elapsed() > timeoutMs) return false;
        // qWait keeps processing events, which a plain sleep would not, so the window can go on
        // handling its updates while the test waits.
        QTest::qWait(10);
    }
    return true;
}

// The timer has to be set before the click, because the click does not return until the dialog
// closes.
void ChooseInDialog(app::TForm1& form, const QString& path) {
    // The dialog runs modally inside the click; this acts from within its event loop.
    QTimer::singleShot(0, form.OpenDialog1, [&form, path] {
        if (path.isEmpty()) {
            form.OpenDialog1->reject();
            return;
        }
        form.OpenDialog1->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog*>(form.OpenDialog1)->accept();
    });
    form.Button1->click();
}

}  // namespace tolvek::test
