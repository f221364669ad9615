#include "app/my_thread.h"

#include <string>
#include <utility>

#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "platform/file_system.h"

namespace tolvek::app {

myThread::myThread(CompileRequest request, std::shared_ptr<UiUpdateSink> sink)
    : request_(std::move(request)), sink_(std::move(sink)) {}

void myThread::run() {
    try {
        // The compiled file's path is absolute, so the run does not depend on the current
        // directory; it is still made the program's folder, as every compile leaves it. A
        // failure is reported like any other and gives the compile button back.
        const auto folder = ProgramFolder();
        std::string reason;
        if (!ChangeCurrentDirectory(folder, reason)) {
            sink_->Send(UiUpdate::Log(logtext::FileFailure(
                "Не удалось сделать папку программы текущей", folder.string(), reason)));
            sink_->Send(UiUpdate::Button(true));
            return;
        }
        CompilationRun(*sink_).Run(request_, OutputTarget{folder / "dictionaries", {}});
    } catch (...) {
        // Only memory exhaustion while queueing an update gets here. Letting it escape would
        // end the whole program; the compile simply stops, as a stalled run does.
    }
}

}  // namespace tolvek::app
