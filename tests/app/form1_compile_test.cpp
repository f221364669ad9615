// Compiling through the window: what starts a compile and what does not, what the window shows
// while and after a run, and that the window stays responsive and quiet once closed.
#include <pthread.h>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include "app/form1.h"
#include "compile/log_texts.h"
#include "dictfile/dictionary_file_name.h"
#include "platform/local_date_time.h"
#include "test_support.h"
#include "window/compiler_presenter.h"
#include "window_test_support.h"

namespace fs = std::filesystem;
using tolvek::app::TForm1;
using namespace tolvek::test;

class Form1CompileTest : public QObject {
    Q_OBJECT
  private slots:
    void nothingStartsWithoutAnExistingFile_data();
    void nothingStartsWithoutAnExistingFile();
    void cancelledDialogKeepsTheEarlierChoice();
    void compileShowsTheRunAndWritesTheFile();
    void choicesReachTheRun();
    void memoLineBreaksReachTheRunAsCrLf();
    void failedRunShowsItsErrorAndGivesTheButtonBack();
    void threadThatCannotBeCreatedShowsTheErrorBox();
    void windowStaysResponsiveDuringALargeCompile_data();
    void windowStaysResponsiveDuringALargeCompile();
    void closedWindowReceivesNothing();
};

namespace {

// What the log shows for these run texts: each on its own line(s), CR LF as a line break.
QString LogOf(std::initializer_list<std::string_view> texts) {
    QString log;
    for (std::string_view text : texts)
        log += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                   .replace("\r\n", "\n") +
               "\n";
    return log;
}

// The log without the line that starts each compile, which names `source` and the time of
// the wall clock (a fixed digit pattern); an empty text when a line is not of that form.
QString WithoutStartLines(const QString& log, const QString& source) {
    const QRegularExpression start("^Компиляция \"" + QRegularExpression::escape(source) +
                                   "\", \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.$");
    QStringList kept;
    for (const QString& line : log.split('\n')) {
        if (line.startsWith("Компиляция ")) {
            if (!start.match(line).hasMatch()) return QString();
            continue;
        }
        kept.push_back(line);
    }
    return kept.join('\n');
}

}  // namespace

void Form1CompileTest::nothingStartsWithoutAnExistingFile_data() {
    QTest::addColumn<QString>("choice");
    QTest::newRow("no file chosen") << "";
    QTest::newRow("chosen file deleted") << "deleted";
    QTest::newRow("chosen file replaced by a folder") << "folder";
}

void Form1CompileTest::nothingStartsWithoutAnExistingFile() {
    QFETCH(QString, choice);
    TempDir dir;
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    if (!choice.isEmpty()) {
        WriteSource(dir / "gone.txt", 2);
        ChooseInDialog(form, Q(dir / "gone.txt"));
        fs::remove(dir / "gone.txt");
        if (choice == "folder") fs::create_directory(dir / "gone.txt");
    }
    const QString edit1 = form.Edit1->text();
    form.Memo1->setPlainText("a \"quoted\" text");
    form.Button2->click();
    QTest::qWait(3 * tolvek::window::CompilerPresenter::kDrainIntervalMs);
    QVERIFY(form.Button2->isEnabled());
    QVERIFY(!form.CompileRunning());
    QCOMPARE(form.Memo1->toPlainText(), QString("a \"quoted\" text"));
    // A chosen file that is gone is only logged, with where it was looked for.
    QCOMPARE(form.Logs->toPlainText(),
             choice.isEmpty()
                 ? QString()
                 : "\n" + QString(47, '-') + "\nИсходный файл не найден: \"" +
                       Q(fs::absolute(dir / "gone.txt")) + "\".\n" + QString(47, '-') + "\n\n");
    QCOMPARE(form.Label1->text(), QString("    "));
    QCOMPARE(form.Edit1->text(), edit1);
    QVERIFY(made.Added().empty());
}

void Form1CompileTest::cancelledDialogKeepsTheEarlierChoice() {
    TempDir dir;
    WriteSource(dir / "first.txt", 1);
    TForm1 form;
    form.show();
    ChooseInDialog(form, Q(dir / "first.txt"));
    QCOMPARE(form.Edit1->text(), Q(dir / "first.txt"));
    ChooseInDialog(form, QString());
    QCOMPARE(form.Edit1->text(), Q(dir / "first.txt"));
}

void Form1CompileTest::compileShowsTheRunAndWritesTheFile() {
    TempDir dir;
    WriteSource(dir / "three.txt", 3);
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "three.txt"));
    form.Edit2->setText("Автор");
    form.Edit3->setText("Полное");
    form.Edit4->setText("Короткое");
    form.Edit5->setText("абв");
    form.Edit6->setText("abc");
    form.Edit7->setText("Я");
    form.Memo1->setPlainText("say \"hi\"\nline two");

    form.Button2->click();
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(WaitForCompileEnd(form, 30000));

    using namespace tolvek::logtext;
    const QString oneRun = LogOf({kAddingWords, kAddingDefinitions, kAllDone});
    QCOMPARE(made.Added().size(), std::size_t{1});
    const fs::path file = *made.Added().begin();
    // After "Всё готово." the log says where the file went.
    const QString firstRun = oneRun + "Файл словаря: " + Q(file) + "\n";
    QCOMPARE(WithoutStartLines(form.Logs->toPlainText(), Q(dir / "three.txt")), firstRun);
    QCOMPARE(form.Label1->text(), QString("3/3"));
    // The counter label grows to the right only.
    QCOMPARE(form.Label1->x(), 192);
    QCOMPARE(form.Label1->width(), form.Label1->sizeHint().width());
    QCOMPARE(form.ProgressBar1->value(), 0);
    QCOMPARE(form.Memo1->toPlainText(), QString("say &quot;hi&quot;\nline two"));

    QCOMPARE(Query(file, "SELECT word FROM words ORDER BY rowid"),
             (Rows{{"WORD1"}, {"WORD2"}, {"WORD3"}}));
    QCOMPARE(Query(file,
                   "SELECT author_name, full_caption, short_caption, symbols_input, "
                   "symbols_output, who_made_it, dictionary_about, words_amount, "
                   "contains_multimedia FROM properties"),
             (Rows{{"Автор", "Полное", "Короткое", "абв", "abc", "Я",
                    "say &quot;hi&quot;\r\nline two", "3", "0"}}));

    // A second compile: its log follows the first's, and the memo changes no further.
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{2});
    fs::path second;
    for (const auto& added : made.Added())
        if (added != file) second = added;
    QCOMPARE(WithoutStartLines(form.Logs->toPlainText(), Q(dir / "three.txt")),
             firstRun + oneRun + "Файл словаря: " + Q(second) + "\n");
    QCOMPARE(form.Memo1->toPlainText(), QString("say &quot;hi&quot;\nline two"));
}

void Form1CompileTest::choicesReachTheRun() {
    TempDir dir;
    // 0xC0 is no UTF-8 (U+FFFD) but a letter in every single-byte ANSI code page.
    WriteFile(dir / "ansi.txt", "\xC0\ndefinition\n\n");
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "ansi.txt"));
    form.ComboBox1->setCurrentIndex(1);
    form.CheckBox1->setChecked(true);
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{1});
    const fs::path file = *made.Added().begin();
    const Rows words = Query(file, "SELECT word FROM words");
    QCOMPARE(words.size(), std::size_t{1});
    QVERIFY(words[0][0] != "\xEF\xBF\xBD");
    QCOMPARE(Query(file, "SELECT contains_multimedia FROM properties"), (Rows{{"1"}}));
    QCOMPARE(Query(file, "SELECT count(*) FROM sqlite_master WHERE name = 'multimedia'"),
             (Rows{{"1"}}));
}

// Enter and Shift+Enter typed into Memo1 both break the line; the about text holds CR LF for
// each, and no line break after the last line.
void Form1CompileTest::memoLineBreaksReachTheRunAsCrLf() {
    TempDir dir;
    WriteSource(dir / "one.txt", 1);
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "one.txt"));
    form.Memo1->setFocus();
    QTest::keyClicks(form.Memo1, "one");
    QTest::keyClick(form.Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form.Memo1, "two");
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    QTest::keyClicks(form.Memo1, "three \"3\"");
    QTest::keyClick(form.Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(form.Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(form.Memo1, "five");
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{1});
    QCOMPARE(Query(*made.Added().begin(), "SELECT dictionary_about FROM properties"),
             (Rows{{"one\r\ntwo\r\nthree &quot;3&quot;\r\n\r\nfive"}}));
}

// Files that are no database, under the names that compiles started in the next seconds
// would take: the run takes neither its second's name nor the next one's, and touches none.
void Form1CompileTest::failedRunShowsItsErrorAndGivesTheButtonBack() {
    TempDir dir;
    WriteSource(dir / "source.txt", 3);
    WindowDictionaries made;
    const std::vector<fs::path> blockers = made.NamesAhead(4);
    for (const fs::path& blocker : blockers)
        WriteFile(blocker, std::string(4096, 'x'));
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "source.txt"));
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 30000));
    const QString log = WithoutStartLines(form.Logs->toPlainText(), Q(dir / "source.txt"));
    QVERIFY2(log.startsWith("\n" + QString(47, '-') + "\nНе удалось создать файл словаря \""),
             qPrintable(log));
    QVERIFY(!log.contains("Всё готово."));
    QVERIFY(!log.contains("добавляем слова"));
    QCOMPARE(form.Label1->text(), QString("    "));
    for (const fs::path& blocker : blockers)
        QCOMPARE(ReadFile(blocker), std::string(4096, 'x'));
}

namespace {

// While it lives, the system refuses every new thread that takes the default attributes: their
// stack would be larger than the whole address space.
class ThreadsRefused {
  public:
    ThreadsRefused() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~ThreadsRefused() { Restore(); }
    ThreadsRefused(const ThreadsRefused&) = delete;
    ThreadsRefused& operator=(const ThreadsRefused&) = delete;
    void Restore() {
        if (restored_) return;
        restored_ = true;
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }

  private:
    pthread_attr_t saved_;
    bool restored_ = false;
};

}  // namespace

void Form1CompileTest::threadThatCannotBeCreatedShowsTheErrorBox() {
    TempDir dir;
    WriteSource(dir / "source.txt", 3);
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "source.txt"));
    QString shown;
    bool disabledMeanwhile = false;
    ThreadsRefused refused;
    QTimer::singleShot(0, &form, [&] {
        refused.Restore();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(box->icon(), QMessageBox::Critical);
        shown = box->text();
        disabledMeanwhile = !form.Button2->isEnabled();
        box->accept();
    });
    form.Button2->click();
    QVERIFY2(shown.startsWith("Не удалось создать поток компиляции.\n"), qPrintable(shown));
    // The system's reason for the refusal, as strerror gives it.
    QVERIFY2(shown.endsWith(QString::fromLocal8Bit(std::strerror(EAGAIN))), qPrintable(shown));
    QVERIFY(disabledMeanwhile);
    QVERIFY(form.Button2->isEnabled());
    QVERIFY(!form.CompileRunning());
    QCOMPARE(form.Logs->toPlainText(), QString());
    QVERIFY(made.Added().empty());
}

// A timer on the window's thread keeps its pace while a large compile runs on the worker, also
// when every entry draws a warning and the log has far more to take in than one turn allows.
void Form1CompileTest::windowStaysResponsiveDuringALargeCompile_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("emptyDefinitions");
    QTest::newRow("200,000 entries") << 200000 << false;
    QTest::newRow("100,000 entries, each with a warning") << 100000 << true;
}

void Form1CompileTest::windowStaysResponsiveDuringALargeCompile() {
    QFETCH(int, entries);
    QFETCH(bool, emptyDefinitions);
    TempDir dir;
    if (emptyDefinitions) {
        std::string source;
        for (int k = 1; k <= entries; ++k)
            source.append("w").append(std::to_string(k)).append("\n\n\n");
        WriteFile(dir / "large.txt", source);
    } else {
        WriteSource(dir / "large.txt", entries);
    }
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "large.txt"));

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
    });
    QElapsedTimer compile;
    compile.start();
    sinceTick.start();
    heartbeat.start();
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 600000));
    heartbeat.stop();
    const qint64 ms = compile.elapsed();
    qInfo("%d entries through the window: %lld ms; heartbeat ticks %d, longest gap %lld ms",
          entries, static_cast<long long>(ms), ticks, static_cast<long long>(longestGap));
    QCOMPARE(form.Label1->text(), QString("%1/%1").arg(entries));
    const QString log = form.Logs->toPlainText();
    QVERIFY(log.contains("Всё готово.\nФайл словаря: "));
    QCOMPARE(static_cast<int>(log.count("Внимание: пустая строка в определении слова")),
             emptyDefinitions ? entries : 0);
    // Generous bounds: the machine may be busy, but a blocked window thread would show gaps
    // as long as the compile itself.
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    QVERIFY(ticks >= ms / 100);
}

// Closed during a compile, the window shows nothing more; the run stops and leaves no file.
void Form1CompileTest::closedWindowReceivesNothing() {
    TempDir dir;
    WriteSource(dir / "large.txt", 200000);
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "large.txt"));
    form.Button2->click();
    QTRY_VERIFY_WITH_TIMEOUT(form.Label1->text() != "    ", 60000);
    QVERIFY(!made.Added().empty());
    form.close();
    const QString log = form.Logs->toPlainText();
    const QString counter = form.Label1->text();
    const int position = form.ProgressBar1->value();
    QTRY_VERIFY_WITH_TIMEOUT(!form.CompileRunning(), 60000);
    QTest::qWait(3 * tolvek::window::CompilerPresenter::kDrainIntervalMs);
    QCOMPARE(form.Logs->toPlainText(), log);
    QCOMPARE(form.Label1->text(), counter);
    QCOMPARE(form.ProgressBar1->value(), position);
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(made.Added().empty());
}

QTEST_MAIN(Form1CompileTest)
#include "form1_compile_test.moc"
