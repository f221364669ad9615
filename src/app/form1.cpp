#include "app/form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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
#include "app/form_font.h"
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
    CreateControls();
    SetTabOrder();
    connect(&drainTimer_, &QTimer::timeout, this, &TForm1::DrainUpdates);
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
    if (!created_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The window's outer width is known only once the system has framed and shown it.
    if (!created_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        created_ = true;
        windowHandle()->removeEventFilter(this);
        FormCreate();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect frame = frameGeometry();
    windowHandle()->setFramePosition(
        QPoint(CenteredLeft(screen->geometry().width(), frame.width()), frame.y()));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // From here on nothing the worker sends reaches the window, whatever it still does.
    updates_->Close();
    backlog_.clear();
    drainTimer_.stop();
    QWidget::closeEvent(event);
}

void TForm1::Button1Click() {
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty()) return;
    sourcePath_ = chosen.front();
    Edit1->setText(QDir::toNativeSeparators(sourcePath_));
}

void TForm1::Button2Click() {
    if (!FileExists(LocalPath(sourcePath_))) return;
    ReplaceQuotesInMemo1();
    const CompileRequest request = TakeRequest();
    Button2->setEnabled(false);
    if (!StartWorker(request)) Button2->setEnabled(true);
}

void TForm1::Button3Click() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpPagePath()));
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
                Button2->setEnabled(update.value != 0);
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
    Label1->resize(Label1->sizeHint().width(), Label1->height());
}

}  // namespace tolvek::app
