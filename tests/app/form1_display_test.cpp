// The window on a real X server, with a window manager, at the screen's scale (run by
// x_server_test.sh at 96 and 144 dpi): every caption whole in its control in the window's font
// and in the fallback font, the memos' frame lines on screen, and the window centred from the
// moment it first appears.
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "app/form1.h"
#include "app/form_font.h"
#include "window/window_centring.h"
#include "window_test_support.h"

using tolvek::app::TForm1;
using tolvek::window::CenteredLeft;

class Form1DisplayTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void memoFramesOnScreen();
    void centredWhenFirstShown();
};

namespace {

// How long a state the window reaches by itself is waited for: showing, painting and placing
// lag far behind on a busy machine, and nothing here depends on how long they take.
constexpr int kPatience = 60000;

// The first frame position the window manager gave the window, and its outer width then.
class FirstExposure : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen && event->type() == QEvent::Expose &&
            static_cast<QWindow*>(watched)->isExposed()) {
            seen = true;
            frame = static_cast<QWindow*>(watched)->frameGeometry();
        }
        return false;
    }
    bool seen = false;
    QRect frame;
};

int Luma(QRgb pixel) {
    return qGray(pixel);
}

}  // namespace

void Form1DisplayTest::initTestCase() {
    // The window's own font, Tahoma-metric, is really there, not a stand-in.
    QCOMPARE(QFontInfo(tolvek::app::FormFont(11)).family(), QString("Tahoma"));
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    // The script says which scale it gave the screen; Qt must have taken it.
    const double expected = qEnvironmentVariable("TOLVEK_EXPECTED_SCALE", "1").toDouble();
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), expected);
    qInfo("screen %dx%d at scale %.2f", QGuiApplication::primaryScreen()->geometry().width(),
          QGuiApplication::primaryScreen()->geometry().height(), expected);
}

void Form1DisplayTest::captionsShowWhole_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("counter");
    const QString fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QTest::newRow("the window's font") << tolvek::app::FormFontFamily() << "1000000/1000000";
    QTest::newRow("fallback") << fallback << "1000000/1000000";
}

void Form1DisplayTest::captionsShowWhole() {
    QFETCH(QString, family);
    QFETCH(QString, counter);
    tolvek::app::OverrideFormFontFamily(family);
    const auto restore = qScopeGuard([] { tolvek::app::OverrideFormFontFamily({}); });
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatience));
    form.SetCounterCaption(counter);
    QCOMPARE(form.font().family(), family);
    const QStringList faults = tolvek::test::CaptionFaults(form);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

namespace {

// What is missing of the memos' frame lines in a photograph of the window, or nothing.
QString MissingFrameLines(TForm1& form) {
    const QImage shot = form.screen()->grabWindow(form.winId()).toImage();
    const double scale = form.devicePixelRatio();
    const int background = Luma(shot.pixel(2, 2));
    QStringList missing;
    for (QPlainTextEdit* memo : {form.Memo1, form.Logs}) {
        const QRect r(memo->mapTo(&form, QPoint()), memo->size());
        for (const int column : {r.left(), r.right()}) {
            const int from = static_cast<int>(std::floor(column * scale));
            const int to = static_cast<int>(std::ceil((column + 1) * scale)) - 1;
            int lightest = 0;
            for (int y = static_cast<int>((r.top() + 8) * scale);
                 y < static_cast<int>((r.bottom() - 8) * scale); ++y) {
                int darkest = 255;
                for (int x = from; x <= to; ++x)
                    darkest = std::min(darkest, Luma(shot.pixel(x, y)));
                lightest = std::max(lightest, darkest);
            }
            if (lightest >= background - 16)
                missing << QString("%1: no frame line at x %2 (luma %3, background %4)")
                               .arg(memo->objectName())
                               .arg(column)
                               .arg(lightest)
                               .arg(background);
        }
    }
    return missing.join('\n');
}

}  // namespace

// On screen, each memo shows a frame line down its left and its right side: the device pixels
// under its outermost column are darker than the window's background all the way down.
void Form1DisplayTest::memoFramesOnScreen() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatience));
    // Painting may lag behind the exposure on a busy machine.
    QString missing;
    const bool drawn = QTest::qWaitFor(
        [&] {
            missing = MissingFrameLines(form);
            return missing.isEmpty();
        },
        kPatience);
    QVERIFY2(drawn, qPrintable(missing));
}

// The window appears centred, not where the window manager would have put it: the frame's left
// edge when first shown differs from the final one by no more than the frame's own width,
// which the system tells only once the window is shown.
void Form1DisplayTest::centredWhenFirstShown() {
    TForm1 form;
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    form.winId();
    FirstExposure first;
    form.windowHandle()->installEventFilter(&first);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatience));
    QTRY_VERIFY_WITH_TIMEOUT(first.seen, kPatience);
    QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().x(),
                              CenteredLeft(screen, form.frameGeometry().width()), kPatience);
    const int frameWidth = form.frameGeometry().width() - form.width();
    qInfo("first shown at %d, centred at %d, frame %d px", first.frame.x(),
          form.frameGeometry().x(), frameWidth);
    QVERIFY2(std::abs(first.frame.x() - form.frameGeometry().x()) <= frameWidth,
             qPrintable(QString::number(first.frame.x())));
}

QTEST_MAIN(Form1DisplayTest)
#include "form1_display_test.moc"
