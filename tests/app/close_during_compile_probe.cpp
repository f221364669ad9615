// The real program, driven like a person would: choose the source given as the argument,
// compile, and close the window as soon as the words pass is under way. The program must then
// end without the run's end.
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/form1.h"
#include "app/program_start.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: close_during_compile_probe SOURCE\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    return tolvek::app::RunProgram(argc, argv, [source](tolvek::app::TForm1& form) {
        QTimer::singleShot(0, &form, [&form, source] {
            QTimer::singleShot(0, form.OpenDialog1, [&form, source] {
                form.OpenDialog1->selectFile(source);
                static_cast<QDialog*>(form.OpenDialog1)->accept();
            });
            form.Button1->click();
            form.Button2->click();
            auto* watch = new QTimer(&form);
            QObject::connect(watch, &QTimer::timeout, &form, [&form, watch] {
                if (form.Label1->text().trimmed().isEmpty()) return;
                watch->stop();
                std::puts(form.CompileRunning() ? "closing while compiling" : "compile ended");
                std::fflush(stdout);
                form.close();
            });
            watch->start(5);
        });
    });
}
