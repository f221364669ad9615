#include "app/program_start.h"

#include <malloc.h>
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/app_icon.h"
#include "app/form1.h"
#include "app/qt_translations.h"

namespace tolvek::app {

int RunProgram(int& argc, char** argv, const std::function<void(TForm1&)>& afterShow) {
    // The run works on the worker's thread, whose malloc arena would otherwise hand freed
    // memory back to the system after every few thousand entries and fault it in again: about
    // a tenth of a large compile's time. Up to 64 MiB of free memory is kept instead.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvek-compiler"));
    QApplication::setDesktopFileName(QStringLiteral("tolvek-compiler"));
    QApplication::setWindowIcon(AppIcon());
    InstallQtTranslations(application);

    TForm1 form;
    form.show();
    if (afterShow) afterShow(form);
    const int code = QApplication::exec();
    if (!form.AwaitCompileEnd()) {
        std::fflush(nullptr);
        std::quick_exit(code);
    }
    return code;
}

}  // namespace tolvek::app
