#include "window/my_thread.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "compile/log_texts.h"
#include "dictfile/dictionary_file_name.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "window/window_texts.h"

namespace tolvek::window {
namespace {

// Passes a run's updates on but holds its last one, the compile button back, so that the
// worker can add a line of its own to the run's log first.
class ButtonHoldingSink : public UiUpdateSink {
  public:
    explicit ButtonHoldingSink(UiUpdateSink& to) : to_(to) {}
    void Send(UiUpdate&& update) override {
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

// A failure before the run: its entry, the one that ends every compile without a dictionary,
// and the compile button back.
void GiveUp(UiUpdateSink& sink, std::string entry) {
    sink.Send(UiUpdate::Log(std::move(entry)));
    sink.Send(UiUpdate::Log(logtext::NotWritten(), UiUpdate::Meaning::Error));
    sink.Send(UiUpdate::Button(true));
}

}  // namespace

struct myThread::Shared {
    Shared(CompileRequest r, std::shared_ptr<UiUpdateSink> s, RunServices v)
        : request(std::move(r)), sink(std::move(s)), services(std::move(v)) {}
    const CompileRequest request;
    const std::shared_ptr<UiUpdateSink> sink;
    const RunServices services;
    CancelRequest cancel;
    std::atomic<bool> finished{false};
    std::mutex fileMutex;
    std::filesystem::path created;  // the run's own file, once it exists
};

std::thread StartSystemThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

myThread::myThread(CompileRequest request, std::shared_ptr<UiUpdateSink> sink, RunServices services,
                   const ThreadStarter& start)
    : shared_(std::make_shared<Shared>(std::move(request), std::move(sink), std::move(services))) {
    thread_ = start([shared = shared_] {
        Execute(*shared);
        shared->finished = true;
    });
}

myThread::~myThread() {
    if (!thread_.joinable()) return;
    if (Finished())
        thread_.join();
    else
        thread_.detach();
}

bool myThread::Finished() const {
    return shared_->finished;
}

void myThread::RequestStop() {
    shared_->cancel.Request();
}

bool myThread::RemoveUnfinishedFile() {
    const std::lock_guard lock(shared_->fileMutex);
    if (shared_->created.empty() || Finished()) return true;
    return RemoveWithJournal(shared_->created);
}

void myThread::Execute(Shared& shared) {
    try {
        UiUpdateSink& out = *shared.sink;
        // The compiled file's path is absolute, so the run does not depend on the current
        // directory; it is still made the program's folder, as every compile leaves it. A
        // failure is reported like any other and gives the compile button back.
        const auto folder = ProgramFolder();
        std::string reason;
        if (!ChangeCurrentDirectory(folder, reason)) {
            GiveUp(out, logtext::FileFailure(windowtext::kProgramFolderNotCurrent,
                                             PathToUtf8(folder), reason));
            return;
        }
        // Beside the program in the build tree and a portable copy; an installed program
        // writes into the user's data folder.
        std::filesystem::path dictionaries;
        if (!shared.services.dictionariesFolder(dictionaries, reason)) {
            GiveUp(out, logtext::FileFailure(windowtext::kDictionariesFolderNotMade,
                                             PathToUtf8(dictionaries), reason));
            return;
        }
        if (shared.cancel.Requested()) return;
        // That folder may be far from the program: after "Всё готово." the log says where the
        // file went.
        ButtonHoldingSink sink(out);
        CompilationRun run(sink, shared.services.clock, shared.services.pause);
        run.SetCancelRequest(&shared.cancel);
        run.SetFileCreatedObserver([&shared](const std::filesystem::path& file) {
            const std::lock_guard lock(shared.fileMutex);
            shared.created = file;
        });
        const RunOutcome outcome = run.Run(shared.request, {dictionaries, {}});
        if (outcome.completed) {
            out.Send(UiUpdate::Log(std::string(windowtext::kDictionaryFileLine) +
                                   PathToUtf8(outcome.file)));
            // The warnings may have scrolled far away: their count closes the compile's lines.
            if (outcome.Warned())
                out.Send(UiUpdate::Log(
                    logtext::WarningsSummary(outcome.warnings, outcome.missingMedia)));
        }
        sink.Release();
    } catch (...) {
        // Only memory exhaustion while queueing an update gets here. Letting it escape would
        // end the whole program; the compile simply stops, as a stalled run does.
    }
}

}  // namespace tolvek::window
