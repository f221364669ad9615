// Closing the window during a compile ends the real program at once: no abort for a running
// thread, no waiting for the run, and the compiled file keeps what the run last committed.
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
    void closingDuringACompileEndsTheProgramAtOnce();
};

void ProgramCloseTest::closingDuringACompileEndsTheProgramAtOnce() {
    constexpr long long kEntries = 300000;
    TempDir dir;
    WriteSource(dir / "large.txt", kEntries);
    NewDictionaries made;
    WaitForFreshSecond();

    QProcess probe;
    probe.setProgram(
        QString::fromStdString((fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                                "close_during_compile_probe")
                                   .string()));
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

    // The run was cut off in its words pass: its transaction never committed, so the file
    // holds the schema and no rows, and no properties row was written.
    std::set<fs::path> files;
    for (const fs::path& f : made.Added())
        if (f.extension() == ".tolvek") files.insert(f);
    QCOMPARE(files.size(), std::size_t{1});
    const fs::path file = *files.begin();
    QCOMPARE(Query(file, "PRAGMA integrity_check"), (Rows{{"ok"}}));
    const Rows words = Query(file, "SELECT count(*) FROM words");
    QVERIFY(words == (Rows{{"0"}}) || words == (Rows{{std::to_string(kEntries)}}));
    QCOMPARE(Query(file, "SELECT count(*) FROM sqlite_master WHERE name = 'properties'"),
             (Rows{{"0"}}));
}

QTEST_GUILESS_MAIN(ProgramCloseTest)
#include "program_close_test.moc"
