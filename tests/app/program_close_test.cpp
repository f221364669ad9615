// Closing the window during a compile ends the real program: the run stops at its next entry,
// no abort for a running thread, and no unfinished file is left under a dictionary's name.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "test_support.h"
#include "window_test_support.h"

namespace fs = std::filesystem;
using namespace tolvek::test;

class ProgramCloseTest : public QObject {
    Q_OBJECT
  private slots:
    void closingDuringACompileEndsTheProgramAndLeavesNoFile();
};

void ProgramCloseTest::closingDuringACompileEndsTheProgramAndLeavesNoFile() {
    constexpr long long kEntries = 300000;
    TempDir dir;
    WriteSource(dir / "large.txt", kEntries);
    // The program from a copy beside a dictionaries/ of its own, where it writes.
    const fs::path program = dir / "close_during_compile_probe";
    fs::copy_file(fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                      "close_during_compile_probe",
                  program);
    fs::create_directory(dir / "dictionaries");

    QProcess probe;
    probe.setProgram(QString::fromStdString(program.string()));
    probe.setArguments({QString::fromStdString((dir / "large.txt").string())});
    probe.start();
    QVERIFY(probe.waitForStarted());
    QVERIFY(probe.waitForReadyRead(120000));
    QElapsedTimer sinceClose;
    sinceClose.start();
    QVERIFY(probe.waitForFinished(120000));
    const qint64 exitMs = sinceClose.elapsed();
    const QByteArray out = probe.readAllStandardOutput();
    const QByteArray err = probe.readAllStandardError();
    qInfo("the program ended %lld ms after the window closed", static_cast<long long>(exitMs));

    QCOMPARE(out.trimmed(), QByteArray("closing while compiling"));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY2(!err.contains("QThread"), err.constData());

    // The run was stopped in its words pass: it removed its file and the file's journal.
    QVERIFY(fs::is_empty(dir / "dictionaries"));
}

QTEST_GUILESS_MAIN(ProgramCloseTest)
#include "program_close_test.moc"
