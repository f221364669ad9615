#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
#include <algorithm>
#include <optional>

#include "app/app_icon.h"
#include "app/caption_fit.h"
#include "app/form_font.h"
#include "app/help_opener.h"
#include "app/help_page.h"
#include "app/my_thread.h"
#include "app/thread_start_failure.h"
#include "app/update_queue.h"
#include "app/window_centring.h"
#include "platform/file_system.h"

namespace tolvek::app {
namespace {

constexpr int kClientWidth = 910;
constexpr int kClientHeight = 653;

// A memo's whole text with its lines joined by CR LF and no line break after the last line.
// Raw text keeps what was typed (no-break spaces included); Shift+Enter's line separator is a
// line break like any other.
QString MemoText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

// A log text as the log shows it: CR LF inside it starts a new line, and it ends its own line.
void AppendLogText(QString& joined, const std::string& text) {
    QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined += line;
    joined += QLatin1Char('\n');
}

// The one local file that a drag carries, or nothing when it carries no file, several, or a
// folder.
QString DroppedSource(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      updates_(std::make_shared<UpdateQueue>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(".tolvek compiler"));
    setWindowIcon(AppIcon());
    setFont(FormFont(11));
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);
    CreateControls();
    SetTabOrder();
    connect(&drainTimer_, &QTimer::timeout, this, &TForm1::DrainUpdates);
    FormCreate();
}

TForm1::~TForm1() {
    updates_->Close();
    for (myThread* worker : workers_) {
        if (worker->isFinished()) {
            worker->wait();
            delete worker;
        } else {
            // Destroying a running QThread aborts the process, and waiting would hold the
            // caller for the rest of the run: the worker is left to delete itself when its
            // run ends. The program itself never gets here with a worker running; it ends
            // the process instead (see RunProgram).
            connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        }
    }
}

bool TForm1::CompileRunning() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const myThread* worker) { return !worker->isFinished(); });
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
    const int left = CenteredLeft(screen->geometry().width(), frame.width());
    if (left != frame.x()) move(left, frame.y());
}

void TForm1::closeEvent(QCloseEvent* event) {
    // From here on nothing the worker sends reaches the window, whatever it still does.
    updates_->Close();
    backlog_.clear();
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
    if (!chosen.isEmpty()) ChooseSource(chosen.front());
}

void TForm1::ChooseSource(const QString& path) {
    sourcePath_ = path;
    Edit1->setText(QDir::toNativeSeparators(sourcePath_));
}

void TForm1::Button2Click() {
    if (!FileExists(LocalPath(sourcePath_))) return;
    ReplaceQuotesInMemo1();
    const CompileRequest request = TakeRequest();
    const bool startedFromButton2 = focusWidget() == Button2;
    Button2->setEnabled(false);
    // Disabling the focused button moves the focus on (to Button3); unless the user moves it
    // elsewhere meanwhile, it comes back when the button does, so Space compiles again.
    focusBackToButton2_ = startedFromButton2;
    focusWhileCompiling_ = focusWidget();
    if (!StartWorker(request)) SetButton2Enabled(true);
}

void TForm1::SetButton2Enabled(bool enabled) {
    Button2->setEnabled(enabled);
    if (!enabled || !focusBackToButton2_) return;
    focusBackToButton2_ = false;
    if (focusWidget() == focusWhileCompiling_.data()) Button2->setFocus();
}

void TForm1::Button3Click() {
    OpenHelpPage(this, HelpPagePath());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedSource(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = DroppedSource(*event->mimeData());
    if (path.isEmpty()) return;
    ChooseSource(path);
    event->acceptProposedAction();
}

void TForm1::ReplaceQuotesInMemo1() {
    const QString text = Memo1->document()->toRawText();
    if (!text.contains(QLatin1Char('"'))) return;
    QString replaced = text;
    replaced.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    replaced.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    Memo1->setPlainText(replaced);
}

CompileRequest TForm1::TakeRequest() const {
    CompileRequest request;
    request.sourcePath = LocalPath(sourcePath_);
    request.encoding = ComboBox1->currentIndex() == 1 ? SourceEncoding::Ansi : SourceEncoding::Utf8;
    request.multimedia = CheckBox1->isChecked();
    request.author = Edit2->text().toStdString();
    request.fullName = Edit3->text().toStdString();
    request.shortName = Edit4->text().toStdString();
    request.inputSymbols = Edit5->text().toStdString();
    request.outputSymbols = Edit6->text().toStdString();
    request.compiledBy = Edit7->text().toStdString();
    request.about = MemoText(*Memo1).toStdString();
    return request;
}

myThread* TForm1::NewWorker(const CompileRequest& request, std::shared_ptr<UiUpdateSink> sink) {
    return new myThread(request, std::move(sink));
}

bool TForm1::StartWorker(const CompileRequest& request) {
    myThread* worker = NewWorker(request, updates_);
    // Queued: `finished` is emitted on the worker's thread, and the window handles it on its
    // own, after every update of the run is in the queue.
    connect(worker, &QThread::finished, this, [this, worker] { WorkerFinished(worker); });
    QString failure;
    {
        ThreadStartFailure watch;
        worker->start();
        if (!worker->isRunning() && !worker->isFinished()) failure = watch.Text();
    }
    if (!failure.isNull()) {
        delete worker;
        QMessageBox::critical(this, windowTitle(), failure);
        return false;
    }
    workers_.push_back(worker);
    drainTimer_.start(kDrainIntervalMs);
    return true;
}

void TForm1::WorkerFinished(myThread* worker) {
    workers_.erase(std::remove(workers_.begin(), workers_.end(), worker), workers_.end());
    worker->wait();
    delete worker;
    DrainUpdates();
}

void TForm1::DrainUpdates() {
    for (UiUpdate& update : updates_->Take())
        backlog_.push_back(std::move(update));
    // Showing is bounded per turn of the event loop: a run that logs a warning for every entry
    // can queue far more text than the log takes in a few milliseconds, and the window must
    // keep answering meanwhile. What is left waits for the next turn, which comes at once.
    QElapsedTimer spent;
    spent.start();
    while (!backlog_.empty() && spent.elapsed() < kDrainBudgetMs)
        ShowSomeUpdates();
    if (!backlog_.empty())
        drainTimer_.start(0);
    else if (workers_.empty())
        drainTimer_.stop();
    else
        drainTimer_.start(kDrainIntervalMs);
}

void TForm1::ShowSomeUpdates() {
    // Shown at once, in order: log texts as one append, of counter and progress updates only
    // the last of each (only that would be seen), button states as they come.
    QString logText;
    std::optional<int> progress;
    std::optional<std::string> counter;
    while (!backlog_.empty() && logText.size() < kLogChunkChars) {
        UiUpdate& update = backlog_.front();
        switch (update.kind) {
            case UiUpdate::Kind::Log:
                AppendLogText(logText, update.text);
                break;
            case UiUpdate::Kind::Counter:
                counter = std::move(update.text);
                break;
            case UiUpdate::Kind::Progress:
                progress = update.value;
                break;
            case UiUpdate::Kind::Button:
                SetButton2Enabled(update.value != 0);
                break;
        }
        backlog_.pop_front();
    }
    if (!logText.isEmpty()) {
        Logs->moveCursor(QTextCursor::End);
        Logs->insertPlainText(logText);
        Logs->ensureCursorVisible();
    }
    // A position above the range shows as a full bar rather than being ignored.
    if (progress) ProgressBar1->setValue(std::clamp(*progress, 0, 100));
    if (counter) SetCounterCaption(QString::fromStdString(*counter));
}

void TForm1::SetCounterCaption(const QString& caption) {
    Label1->setText(caption);
    // A long count may have made the font smaller; each caption starts from the full size.
    if (Label1->font().pixelSize() != kCounterPixelSize)
        Label1->setFont(FormFont(kCounterPixelSize));
    FitCaption(Label1, Keep::Left, GroupBox2->width() - kCaptionFrameGap);
}

}  // namespace tolvek::app
