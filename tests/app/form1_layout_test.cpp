// The window as a person first sees it: every control under its name, where it stands, what it
// says, the keyboard order, the fixed size, the fonts, captions shown whole and the centring.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "app/form1.h"
#include "app/form_font.h"
#include "window/help_page.h"
#include "window/window_centring.h"
#include "window_test_support.h"

using tolvek::app::TForm1;
using tolvek::window::CenteredLeft;

class Form1LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void controls_data();
    void controls();
    void tabOrder();
    void window();
    void fonts();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void centredLeft_data();
    void centredLeft();
    void centredOnceShown();
    void helpPageBesideProgram();
};

namespace {

// The text a control shows, whatever its kind.
QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* p = qobject_cast<QProgressBar*>(w)) return QString::number(p->value());
    return {};
}

}  // namespace

void Form1LayoutTest::controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // Static texts are as wide as their text and keep this edge where the table puts it; the
    // check box keeps its left edge and grows beyond its width if its text needs more.
    QTest::addColumn<QString>("keep");

    auto row = [](const char* name, const char* kind, const char* parent, QRect geometry,
                  const QString& text, const char* keep = "") {
        QTest::newRow(name) << kind << parent << geometry << text << keep;
    };
    row("GroupBox1", "QGroupBox", "Form1", {16, 8, 529, 578}, "свойства словаря");
    row("Button1", "QPushButton", "GroupBox1", {338, 22, 154, 25}, "выбрать файл");
    row("CheckBox1", "QCheckBox", "GroupBox1", {330, 408, 185, 17}, "компилировать с мультимедиа",
        "left");
    row("ComboBox1", "QComboBox", "GroupBox1", {139, 264, 185, 21}, "UTF-8");
    row("Edit1", "QLineEdit", "GroupBox1", {11, 24, 313, 21}, "");
    row("Edit2", "QLineEdit", "GroupBox1", {11, 64, 313, 21}, "");
    row("Edit3", "QLineEdit", "GroupBox1", {11, 104, 313, 21}, "");
    row("Edit4", "QLineEdit", "GroupBox1", {11, 144, 313, 21}, "");
    row("Edit5", "QLineEdit", "GroupBox1", {139, 184, 185, 21}, "");
    row("Edit6", "QLineEdit", "GroupBox1", {139, 224, 185, 21}, "");
    row("Edit7", "QLineEdit", "GroupBox1", {11, 304, 313, 21}, "");
    row("Memo1", "QPlainTextEdit", "GroupBox1", {11, 344, 313, 161}, "");
    row("StaticText1", "QLabel", "GroupBox1", {398, 68, 94, 17}, "автор(ы) словаря", "right");
    row("StaticText2", "QLabel", "GroupBox1", {358, 108, 134, 17}, "полное название словаря",
        "right");
    row("StaticText3", "QLabel", "GroupBox1", {346, 148, 146, 17}, "короткое название словаря",
        "right");
    row("StaticText4", "QLabel", "GroupBox1", {411, 188, 81, 17}, "символы ввода", "right");
    row("StaticText5", "QLabel", "GroupBox1", {403, 228, 89, 17}, "символы вывода", "right");
    row("StaticText6", "QLabel", "GroupBox1", {342, 268, 150, 17}, "кодировка исходного файла",
        "right");
    row("StaticText7", "QLabel", "GroupBox1", {441, 308, 51, 17}, "Ваше имя", "right");
    row("StaticText8", "QLabel", "GroupBox1", {438, 344, 54, 17}, "о словаре", "right");
    row("GroupBox2", "QGroupBox", "Form1", {551, 8, 349, 578}, "компиляция");
    row("ProgressBar1", "QProgressBar", "GroupBox2", {16, 24, 313, 21}, "0");
    row("Label1", "QLabel", "GroupBox2", {192, 59, 24, 23}, "    ");
    row("Logs", "QPlainTextEdit", "GroupBox2", {16, 104, 313, 401}, "");
    row("StaticText10", "QLabel", "GroupBox2", {16, 81, 90, 17}, "логи компиляции", "left");
    row("Button2", "QPushButton", "Form1", {362, 472, 161, 41}, "компилировать");
    row("Button3", "QPushButton", "Form1", {807, 599, 95, 41}, "???");
}

void Form1LayoutTest::controls() {
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, keep);
    TForm1 form;
    auto* control = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control != nullptr);
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(TextOf(control), text);
    QVERIFY(control->isVisibleTo(&form));
    QVERIFY(control->isEnabled());
    if (keep.isEmpty()) {
        QCOMPARE(control->geometry(), geometry);
        return;
    }
    const int hint = control->sizeHint().width();
    const int width = qobject_cast<QLabel*>(control) ? hint : std::max(geometry.width(), hint);
    const int left = keep == "left" ? geometry.left() : geometry.right() + 1 - width;
    QCOMPARE(control->geometry(), QRect(left, geometry.top(), width, geometry.height()));
}

void Form1LayoutTest::tabOrder() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList visited;
    QWidget* w = form.Button1;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            w->window() == &form && w->focusProxy() == nullptr)
            visited << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.Button1);
    const QStringList expected = {"Button1", "CheckBox1", "ComboBox1", "Edit1",  "Edit2",
                                  "Edit3",   "Edit4",     "Edit5",     "Edit6",  "Edit7",
                                  "Memo1",   "Logs",      "Button2",   "Button3"};
    QCOMPARE(visited, expected);
}

void Form1LayoutTest::window() {
    TForm1 form;
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString(".tolvek compiler"));
    QCOMPARE(form.minimumSize(), QSize(910, 653));
    QCOMPARE(form.maximumSize(), QSize(910, 653));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
        QVERIFY2(iconSizes.contains(size), qPrintable(QString::number(size.width())));
    QVERIFY(form.windowIcon().pixmap(48).toImage().hasAlphaChannel());

    // Only Button3 carries a hint.
    for (QWidget* w : form.findChildren<QWidget*>())
        if (w != form.Button3 && w->window() == &form)
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
    QCOMPARE(form.Button3->toolTip(), QString("что всё это значит???"));

    QCOMPARE(form.ComboBox1->count(), 2);
    QCOMPARE(form.ComboBox1->itemText(1), QString("ANSI"));
    QVERIFY(!form.ComboBox1->isEditable());
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(form.Edit1->isReadOnly());
    QVERIFY(form.Logs->isReadOnly());
    QVERIFY(form.Memo1->tabChangesFocus());
    QCOMPARE(form.ProgressBar1->minimum(), 0);
    QCOMPARE(form.ProgressBar1->maximum(), 100);
    QVERIFY(!form.Button2->autoDefault() && !form.Button2->isDefault());
    QVERIFY(form.OpenDialog1 != nullptr);
    QCOMPARE(form.OpenDialog1->objectName(), QString("OpenDialog1"));
    QCOMPARE(form.OpenDialog1->fileMode(), QFileDialog::ExistingFile);
}

void Form1LayoutTest::fonts() {
    // Tahoma, the system's or the Tahoma-metric font that the window loads itself.
    QVERIFY2(QFileInfo(tolvek::app::TahomaMetricFontFile()).isFile(),
             qPrintable(tolvek::app::TahomaMetricFontFile()));
    TForm1 form;
    const QString expected("Tahoma");
    QCOMPARE(form.font().family(), expected);
    QCOMPARE(QFontInfo(form.font()).family(), expected);
    QCOMPARE(QFontInfo(form.Button2->font()).family(), expected);
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.Edit2->font().pixelSize(), 11);
    QCOMPARE(form.Label1->font().family(), expected);
    QCOMPARE(form.Label1->font().pixelSize(), 19);
    QCOMPARE(form.Button2->font().pixelSize(), 16);
}

// Every caption whole inside its control and no control over another or over a frame, in the
// window's font and in the system's sans font that stands in where neither Tahoma nor the
// Tahoma-metric font is there; also with the counter's longest captions.
void Form1LayoutTest::captionsShowWhole_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("counter");
    const QString fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QTest::newRow("Tahoma") << "Tahoma"
                            << "    ";
    QTest::newRow("Tahoma, a million entries") << "Tahoma"
                                               << "1000000/1000000";
    QTest::newRow("Tahoma, a hundred million") << "Tahoma"
                                               << "100000000/100000000";
    QTest::newRow("fallback") << fallback << "    ";
    QTest::newRow("fallback, a million entries") << fallback << "1000000/1000000";
}

void Form1LayoutTest::captionsShowWhole() {
    QFETCH(QString, family);
    QFETCH(QString, counter);
    tolvek::app::OverrideFormFontFamily(family);
    const auto restore = qScopeGuard([] { tolvek::app::OverrideFormFontFamily({}); });
    TForm1 form;
    QCOMPARE(form.font().family(), family);
    form.SetCounterCaption(counter);
    QCOMPARE(form.Label1->x(), 192);
    const QStringList faults = tolvek::test::CaptionFaults(form);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // A caption that fits at the full size keeps it.
    if (family == "Tahoma" && counter.size() < 16)
        QCOMPARE(form.Label1->font().pixelSize(), TForm1::kCounterPixelSize);
    if (family == "Tahoma") QCOMPARE(form.StaticText6->font().pixelSize(), 11);
    // After a long count the next short one is shown at the full size again.
    form.SetCounterCaption("1/3");
    QCOMPARE(form.Label1->font().pixelSize(), TForm1::kCounterPixelSize);
    QCOMPARE(form.Label1->width(), form.Label1->sizeHint().width());
}

void Form1LayoutTest::centredLeft_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("left");
    QTest::newRow("1024 and 926") << 1024 << 926 << 49;
    QTest::newRow("127 narrower truncates toward zero") << 799 << 926 << -63;
    QTest::newRow("exact fit") << 926 << 926 << 0;
    QTest::newRow("odd difference") << 1025 << 926 << 49;
}

void Form1LayoutTest::centredLeft() {
    QFETCH(int, screen);
    QFETCH(int, window);
    QFETCH(int, left);
    QCOMPARE(CenteredLeft(screen, window), left);
}

void Form1LayoutTest::centredOnceShown() {
    TForm1 form;
    // Already before the first show.
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    QCOMPARE(form.frameGeometry().x(), CenteredLeft(screen, form.frameGeometry().width()));
    QCOMPARE(form.y(), QGuiApplication::primaryScreen()->availableGeometry().top());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.frameGeometry().x(), CenteredLeft(screen, form.frameGeometry().width()));
}

void Form1LayoutTest::helpPageBesideProgram() {
    const QFileInfo help(tolvek::test::Q(tolvek::window::HelpPagePath()));
    QVERIFY2(help.isFile(), qPrintable(help.filePath()));
    QVERIFY(help.filePath().endsWith("/help/help.html"));
}

QTEST_MAIN(Form1LayoutTest)
#include "form1_layout_test.moc"
