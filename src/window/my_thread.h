#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "compile/compilation_run.h"
#include "compile/compile_request.h"
#include "compile/ui_update.h"
#include "platform/data_folders.h"

namespace tolvek::window {

// What a worker's run takes from outside the window; tests replace it.
struct RunServices {
    // The run's clock: the compiled file's name and date.
    CompilationRun::Clock clock = CurrentLocalDateTime;
    CompilationRun::Pause pause = CompilationRun::Sleep;
    // The folder the compiled file goes into, created when missing; false with the system's
    // reason. DictionariesFolder, unless a test has a folder of its own.
    std::function<bool(std::filesystem::path& folder, std::string& error)> dictionariesFolder =
        DictionariesFolder;
};

// Starts a thread for `body`; throws std::system_error when the system refuses one.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// The system's own threads.
std::thread StartSystemThread(std::function<void()> body);

// The worker of one compile: created running, it runs the whole compilation once on its own
// thread and reports only through `sink`. What the run uses is shared with the thread, so a
// worker may be let go while its run goes on (the window closed during a compile).
class myThread {
  public:
    // Throws std::system_error when the thread cannot be created; no run happens then.
    myThread(CompileRequest request, std::shared_ptr<UiUpdateSink> sink, RunServices services,
             const ThreadStarter& start = StartSystemThread);
    // Waits for a finished thread; one still running is let go to finish on its own.
    ~myThread();
    myThread(const myThread&) = delete;
    myThread& operator=(const myThread&) = delete;

    // True once the run has sent its last update and the thread is about to end.
    bool Finished() const;

    // The window is closing: a run not yet begun never begins, one under way stops at its next
    // entry and removes its unfinished file. Returns at once; Finished() tells when it is over.
    void RequestStop();

    // The window stopped waiting for a run that did not stop, and the program ends without it:
    // the file the run created is removed from under it, with its journal. False when one
    // stays (a system that keeps an open file from being removed).
    bool RemoveUnfinishedFile();

  private:
    struct Shared;
    static void Execute(Shared& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace tolvek::window
