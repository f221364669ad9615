#include "app/program_start.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/app_icon.h"
#include "app/form1.h"

namespace tolvek::app {

int RunProgram(int& argc, char** argv, const std::function<void(TForm1&)>& afterShow) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvek-compiler"));
    QApplication::setDesktopFileName(QStringLiteral("tolvek-compiler"));
    QApplication::setWindowIcon(AppIcon());

    TForm1 form;
    form.show();
    if (afterShow) afterShow(form);
    const int code = QApplication::exec();
    if (form.CompileRunning()) {
        std::fflush(nullptr);
        std::quick_exit(code);
    }
    return code;
}

}  // namespace tolvek::app
