// Times one compile through the real window: chooses the source given as the argument,
// presses the compile button, and when the button comes back prints the milliseconds from the
// press, the heartbeat of a 10 ms timer on the window's thread, and closes the window.
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/form1.h"
#include "app/program_start.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: window_compile_timer SOURCE\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    long ticks = 0;
    return tolvek::app::RunProgram(argc, argv, [&](tolvek::app::TForm1& form) {
        QTimer::singleShot(0, &form, [&] {
            QTimer::singleShot(0, form.OpenDialog1, [&] {
                form.OpenDialog1->selectFile(source);
                static_cast<QDialog*>(form.OpenDialog1)->accept();
            });
            form.Button1->click();
            auto* heartbeat = new QTimer(&form);
            heartbeat->setInterval(10);
            QObject::connect(heartbeat, &QTimer::timeout, &form, [&, heartbeat] {
                longestGap = std::max(longestGap, sinceTick.restart());
                ++ticks;
                if (!form.Button2->isEnabled() || form.CompileRunning()) return;
                heartbeat->stop();
                std::printf(
                    "window: %lld ms, counter %s, heartbeat %ld ticks, longest gap %lld ms\n",
                    static_cast<long long>(clock.elapsed()), qPrintable(form.Label1->text()), ticks,
                    static_cast<long long>(longestGap));
                form.close();
            });
            clock.start();
            sinceTick.start();
            form.Button2->click();
            heartbeat->start();
        });
    });
}
