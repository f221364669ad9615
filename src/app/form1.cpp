#include "app/form1.h"

#include <utility>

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
#include "window/help_page.h"
#include "window/window_centring.h"

namespace tolvek::app {
namespace {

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

TForm1::TForm1(QWidget* parent) : TForm1(window::CompilerPresenter::Services(), parent) {}

TForm1::TForm1(window::CompilerPresenter::Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      presenter_(static_cast<window::CompilerView&>(*this), std::move(services)) {
    setObjectName(QString::fromLatin1(window::kForm1.name));
    setWindowTitle(QString::fromUtf8(window::kForm1.caption));
    setWindowIcon(AppIcon());
    setFont(FormFont(window::kForm1.fontPixels));
    setFixedSize(window::kForm1.clientWidth, window::kForm1.clientHeight);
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

bool TForm1::AwaitCompileEnd() const {
    return presenter_.AwaitWorkers(window::CompilerPresenter::kStopWaitOnClose);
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
    OpenHelpPage(this, QFile::decodeName(window::HelpPagePath().string().c_str()));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (window::CompilerPresenter::CanDrop(DraggedPaths(*event->mimeData())))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    if (presenter_.Drop(DraggedPaths(*event->mimeData()))) event->acceptProposedAction();
}

std::string TForm1::Text(ControlId field) {
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(Control(field)))
        return MemoText(*memo);
    if (const auto* edit = qobject_cast<const QLineEdit*>(Control(field)))
        return edit->text().toStdString();
    return {};
}

int TForm1::ChosenItem(ControlId list) {
    const auto* box = qobject_cast<const QComboBox*>(Control(list));
    return box != nullptr ? box->currentIndex() : -1;
}

bool TForm1::Checked(ControlId box) {
    const auto* check = qobject_cast<const QCheckBox*>(Control(box));
    return check != nullptr && check->isChecked();
}

std::optional<window::ControlId> TForm1::FocusedControl() {
    const QWidget* focus = focusWidget();
    for (const window::ControlDescription& row : window::kControls)
        if (focus != nullptr && Control(row.id) == focus) return row.id;
    return std::nullopt;
}

void TForm1::Focus(ControlId control) {
    Control(control)->setFocus();
}

void TForm1::ShowAbout(const std::string& about) {
    ShowText(ControlId::Memo1, about);
}

void TForm1::ShowText(ControlId field, const std::string& text) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Control(field)))
        memo->setPlainText(FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else if (auto* edit = qobject_cast<QLineEdit*>(Control(field)))
        edit->setText(FromUtf8(text));
}

void TForm1::ShowSource(const std::string& path) {
    Edit1->setText(QDir::toNativeSeparators(QFile::decodeName(path.c_str())));
    // setText leaves the cursor at the end already; said again so the field keeps showing the
    // file's name whatever it showed before.
    Edit1->end(false);
}

// Qt moves the focus of a button it disables on to the next control, Button3.
void TForm1::EnableCompile(bool enabled) {
    Button2->setEnabled(enabled);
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
    FitToCaption(Label1, window::Describe(ControlId::Label1));
}

}  // namespace tolvek::app
