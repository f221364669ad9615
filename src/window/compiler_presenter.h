#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compile/compilation_run.h"
#include "compile/ui_update.h"
#include "platform/local_date_time.h"
#include "window/compiler_view.h"
#include "window/my_thread.h"
#include "window/source_filled_fields.h"

namespace tolvek::window {

class UpdateQueue;

// The compiler window's behaviour, whatever draws it: the chosen source, the compile button,
// the worker of each compile and what its updates show. A window implements CompilerView,
// owns one presenter and hands it the user's acts; the presenter knows the window only
// through that interface. Everything here runs on the window's thread.
class CompilerPresenter {
  public:
    // What the presenter takes from outside the window; tests replace it.
    struct Services : RunServices {
        // The run's clock (in RunServices) also gives the time on the log's line that starts
        // each compile.
        ThreadStarter startThread = StartSystemThread;
    };

    explicit CompilerPresenter(CompilerView& view) : CompilerPresenter(view, Services()) {}
    CompilerPresenter(CompilerView& view, Services services);
    ~CompilerPresenter();
    CompilerPresenter(const CompilerPresenter&) = delete;
    CompilerPresenter& operator=(const CompilerPresenter&) = delete;

    // A file confirmed in the open-file dialog becomes the source of the next compile. Paths
    // are UTF-8 text. A dictionary of another format fills the name, author and about fields
    // the user left empty with what it says of itself; the user can still change them. What
    // an earlier source filled in and the user left as it was is the program's: the new
    // source replaces it, or empties it when it names nothing (a three-line source).
    void SourceChosen(const std::string& path);
    const std::string& SourcePath() const { return sourcePath_; }

    // A drag carries `paths`, one per item, an empty one for an item that is no local file.
    // It is taken when it carries exactly one existing file; Drop then chooses it.
    static bool CanDrop(const std::vector<std::string>& paths);
    bool Drop(const std::vector<std::string>& paths);

    // Button2Click: starts a compile when the chosen source is an existing file, with a log
    // line that names it and the time; a chosen source that is not there is only logged.
    void CompileClicked();

    // The view's scheduled call: shows what the worker has sent, a time-boxed part of it.
    void Drain();

    // The window closes: from now on nothing reaches the view, and a compile under way is
    // asked to stop.
    void Close();

    // True while a worker's thread has not finished, even after Close.
    bool CompileRunning() const;

    // After Close, before the program ends: waits up to `limit` for the workers to stop (a run
    // stops at its next entry, then removes its file). False when one still runs; its file is
    // then removed from under it, as the program ends without it.
    bool AwaitWorkers(std::chrono::milliseconds limit) const;

    // How long a closed window's compile may take to stop before the program ends without it.
    static constexpr std::chrono::seconds kStopWaitOnClose{5};

    // How often the window takes in what the worker has sent, and how long one turn of the
    // window's event loop may spend showing it (in pieces of about kLogChunkBytes of log
    // text).
    static constexpr int kDrainIntervalMs = 30;
    static constexpr int kDrainBudgetMs = 15;
    static constexpr std::size_t kLogChunkBytes = 64 * 1024;

  private:
    void FillFromSource();
    // Button2's state, and the focus that leaves it while it is disabled and comes back.
    void EnableCompile(bool enabled);
    void ShowSomeUpdates();
    void ReapFinishedWorkers();

    CompilerView& view_;
    const Services services_;
    std::string sourcePath_;  // the path last confirmed or dropped; empty until then
    SourceFilledFields filledFields_;
    std::shared_ptr<UpdateQueue> updates_;
    std::deque<UiUpdate> backlog_;  // taken from the queue, not yet shown
    // Workers whose thread may still run; normally one, briefly two when a compile starts
    // while the previous worker is returning from its last update.
    std::vector<std::unique_ptr<myThread>> workers_;
    bool closed_ = false;
    bool compileEnabled_ = true;
    bool focusBackToButton2_ = false;
    std::optional<ControlId> focusWhileCompiling_;
};

}  // namespace tolvek::window
