#include "app/my_thread.h"

#include <string>
#include <utility>

#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"

namespace tolvek::app {
namespace {

// Passes a run's updates on but holds its last one, the compile button back, so that the
// worker can add a line of its own to the run's log first.
class ButtonHoldingSink : public UiUpdateSink {
  public:
    explicit ButtonHoldingSink(UiUpdateSink& to) : to_(to) {}
    void Send(UiUpdate update) override {
        if (update == UiUpdate::Button(true))
            held_ = true;
        else
            to_.Send(std::move(update));
    }
    void Release() {
        if (held_) to_.Send(UiUpdate::Button(true));
        held_ = false;
    }

  private:
    UiUpdateSink& to_;
    bool held_ = false;
};

}  // namespace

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
            GiveUp(logtext::FileFailure("Не удалось сделать папку программы текущей",
                                        folder.string(), reason));
            return;
        }
        // Beside the program in the build tree and a portable copy; an installed program
        // writes into the user's data folder.
        std::filesystem::path dictionaries;
        if (!DictionariesFolder(dictionaries, reason)) {
            GiveUp(logtext::FileFailure("Не удалось создать папку словарей", dictionaries.string(),
                                        reason));
            return;
        }
        // That folder may be far from the program: after "Всё готово." the log says where the
        // file went.
        ButtonHoldingSink sink(*sink_);
        const RunOutcome outcome = CompilationRun(sink).Run(request_, {dictionaries, {}});
        if (outcome.completed)
            sink_->Send(UiUpdate::Log(std::string(kDictionaryFileLine) + outcome.file.string()));
        sink.Release();
    } catch (...) {
        // Only memory exhaustion while queueing an update gets here. Letting it escape would
        // end the whole program; the compile simply stops, as a stalled run does.
    }
}

void myThread::GiveUp(std::string entry) {
    sink_->Send(UiUpdate::Log(std::move(entry)));
    sink_->Send(UiUpdate::Button(true));
}

}  // namespace tolvek::app
