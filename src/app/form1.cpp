#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>
#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/caption_fit.h"
#include "app/form_font.h"
#include "app/help_opener.h"
#include "app/help_page.h"
#include "window/window_centring.h"

namespace tolvek::app {
namespace {

constexpr int kClientWidth = 910;
constexpr int kClientHeight = 653;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A memo's whole text with its lines joined by CR LF and no line break after the last line.
// Raw text keeps what was typed (no-break spaces included); Shift+Enter's line separator is a
// line break like any other.
std::string MemoText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text.toStdString();
}

// The paths a drag carries, one per item: a local file's path, or empty for anything else.
std::vector<std::string> DraggedPaths(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        paths.push_back(url.isLocalFile() ? QFile::encodeName(url.toLocalFile()).toStdString()
                                          : std::string());
    return paths;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      presenter_(static_cast<window::CompilerView&>(*this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(".tolvek compiler"));
    setWindowIcon(AppIcon());
    setFont(FormFont(11));
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);
    CreateControls();
    SetTabOrder();
    drainTimer_.setSingleShot(true);
    connect(&drainTimer_, &QTimer::timeout, this, [this] { presenter_.Drain(); });
    FormCreate();
}

// The presenter lets a worker that is still running go on by itself; the program itself waits
// for it first, or ends the process (see RunProgram).
TForm1::~TForm1() = default;

bool TForm1::CompileRunning() const {
    return presenter_.CompileRunning();
}

bool TForm1::AwaitCompileEnd(std::chrono::milliseconds limit) const {
    return presenter_.AwaitWorkers(limit);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!framed_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The system's frame is known only once the window is shown; where it was not known to
    // FormCreate, the left edge is set again for the outer width with the frame.
    if (!framed_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        framed_ = true;
        windowHandle()->removeEventFilter(this);
        CentreAcrossScreen();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate() {
    // Before the first show, so the window appears where it stays. The top edge is the work
    // area's top: the window's position is set as a whole, and the window manager, which
    // would otherwise choose it, places the window only while showing it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    move(x(), screen->availableGeometry().top());
    CentreAcrossScreen();
}

void TForm1::CentreAcrossScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect frame = frameGeometry();
    const int left = window::CenteredLeft(screen->geometry().width(), frame.width());
    if (left != frame.x()) move(left, frame.y());
}

void TForm1::closeEvent(QCloseEvent* event) {
    presenter_.Close();
    drainTimer_.stop();
    QWidget::closeEvent(event);
}

void TForm1::Button1Click() {
    const int result = OpenDialog1->exec();
    // A path typed into the dialog and confirmed with Enter leaves the completion's popup
    // open over the window, where it would take the next click for itself.
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close()) break;
    if (result != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (!chosen.isEmpty()) presenter_.SourceChosen(QFile::encodeName(chosen.front()).toStdString());
}

void TForm1::Button2Click() {
    presenter_.CompileClicked();
}

void TForm1::Button3Click() {
    OpenHelpPage(this, HelpPagePath());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (window::CompilerPresenter::CanDrop(DraggedPaths(*event->mimeData())))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    if (presenter_.Drop(DraggedPaths(*event->mimeData()))) event->acceptProposedAction();
}

window::WindowFields TForm1::ReadFields() {
    window::WindowFields fields;
    fields.properties.author = Edit2->text().toStdString();
    fields.properties.fullName = Edit3->text().toStdString();
    fields.properties.shortName = Edit4->text().toStdString();
    fields.properties.inputSymbols = Edit5->text().toStdString();
    fields.properties.outputSymbols = Edit6->text().toStdString();
    fields.properties.compiledBy = Edit7->text().toStdString();
    fields.properties.about = MemoText(*Memo1);
    fields.encodingIndex = ComboBox1->currentIndex();
    fields.multimedia = CheckBox1->isChecked();
    return fields;
}

void TForm1::ShowAbout(const std::string& about) {
    Memo1->setPlainText(FromUtf8(about).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TForm1::ShowProperties(const DictionaryProperties& properties) {
    Edit2->setText(FromUtf8(properties.author));
    Edit3->setText(FromUtf8(properties.fullName));
    Edit4->setText(FromUtf8(properties.shortName));
    Edit5->setText(FromUtf8(properties.inputSymbols));
    Edit6->setText(FromUtf8(properties.outputSymbols));
    Edit7->setText(FromUtf8(properties.compiledBy));
    ShowAbout(properties.about);
}

void TForm1::ShowSource(const std::string& path) {
    Edit1->setText(QDir::toNativeSeparators(QFile::decodeName(path.c_str())));
    // setText leaves the cursor at the end already; said again so the field keeps showing the
    // file's name whatever it showed before.
    Edit1->end(false);
}

void TForm1::EnableCompile(bool enabled) {
    if (enabled == Button2->isEnabled()) return;
    if (!enabled) {
        // Disabling the focused button moves the focus on (to Button3); unless the user moves
        // it elsewhere meanwhile, it comes back when the button does, so Space or Enter
        // compiles again.
        focusBackToButton2_ = focusWidget() == Button2;
        Button2->setEnabled(false);
        focusWhileCompiling_ = focusWidget();
        return;
    }
    Button2->setEnabled(true);
    if (!focusBackToButton2_) return;
    focusBackToButton2_ = false;
    if (focusWidget() == focusWhileCompiling_.data()) Button2->setFocus();
}

void TForm1::AppendLog(const std::string& lines) {
    QString text = FromUtf8(lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Logs->moveCursor(QTextCursor::End);
    Logs->insertPlainText(text);
    Logs->ensureCursorVisible();
}

void TForm1::SetProgress(int position) {
    ProgressBar1->setValue(position);
}

void TForm1::SetCounter(const std::string& caption) {
    SetCounterCaption(FromUtf8(caption));
}

void TForm1::ScheduleDrain(int delayMs) {
    drainTimer_.start(delayMs);
}

void TForm1::ShowError(const std::string& text) {
    QMessageBox::critical(this, windowTitle(), FromUtf8(text));
}

void TForm1::SetCounterCaption(const QString& caption) {
    Label1->setText(caption);
    // A long count may have made the font smaller; each caption starts from the full size.
    if (Label1->font().pixelSize() != kCounterPixelSize)
        Label1->setFont(FormFont(kCounterPixelSize));
    FitCaption(Label1, Keep::Left, GroupBox2->width() - kCaptionFrameGap);
}

}  // namespace tolvek::app
