#include "window/compiler_presenter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "compile/found_properties.h"
#include "compile/log_texts.h"
#include "dictfile/stored_values.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "window/request_from_fields.h"
#include "window/update_queue.h"
#include "window/window_texts.h"

namespace tolvek::window {
namespace {

// The error box's text when the system refuses the worker's thread: what failed and the
// system's reason.
std::string ThreadStartFailure(const std::system_error& error) {
    std::string text(windowtext::kThreadNotStarted);
    const std::string reason = SystemErrorText(error.code());
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

}  // namespace

CompilerPresenter::CompilerPresenter(CompilerView& view, Services services)
    : view_(view), services_(std::move(services)), updates_(std::make_shared<UpdateQueue>()) {}

CompilerPresenter::~CompilerPresenter() {
    Close();
}

void CompilerPresenter::SourceChosen(const std::string& path) {
    sourcePath_ = path;
    view_.ShowSource(sourcePath_);
    FillFromSource();
}

void CompilerPresenter::FillFromSource() {
    // Only a dictionary of another format names itself; a three-line source is not opened, and
    // the fields need not be read when none holds an earlier source's texts.
    const SourceFormat format = DetectSourceFormat(sourcePath_);
    if (format == SourceFormat::ThreeLine && filledFields_.None()) return;
    CompileRequest request = RequestFromFields(sourcePath_, view_);
    const DictionaryProperties shown = request;
    const DictionaryProperties released = filledFields_.Released(shown);
    DictionaryProperties filled = released;
    if (format != SourceFormat::ThreeLine) {
        request.format = format;  // found once: the source is not looked at again for it
        FillEmptyProperties(PropertiesOfSource(request), filled);
    }
    filledFields_.Filled(released, filled);
    ShowChangedProperties(shown, filled, view_);
}

bool CompilerPresenter::CanDrop(const std::vector<std::string>& paths) {
    return paths.size() == 1 && FileExists(PathFromUtf8(paths.front()));
}

bool CompilerPresenter::Drop(const std::vector<std::string>& paths) {
    if (!CanDrop(paths)) return false;
    SourceChosen(paths.front());
    return true;
}

void CompilerPresenter::CompileClicked() {
    if (closed_ || sourcePath_.empty()) return;
    if (!FileExists(PathFromUtf8(sourcePath_))) {
        // A typed name the dialog accepted, or a file gone since it was chosen: nothing starts,
        // and the log says where the file was looked for.
        std::error_code ec;
        const auto where = std::filesystem::absolute(PathFromUtf8(sourcePath_), ec);
        view_.AppendLog(logtext::SourceNotFound(ec ? sourcePath_ : PathToUtf8(where)) + "\r\n");
        return;
    }
    CompileRequest request = RequestFromFields(sourcePath_, view_);
    if (request.about.find('"') != std::string::npos) {
        // Each quote as "&quot;", as the file stores a definition's; an earlier replacement's
        // ampersands are left alone, so a second compile changes nothing more.
        const DictionaryProperties was = request;
        request.about = ReplaceQuotes(request.about);
        view_.ShowAbout(request.about);
        filledFields_.Rewritten(was, request);
    }
    EnableCompile(false);
    try {
        workers_.push_back(
            std::make_unique<myThread>(request, updates_, services_, services_.startThread));
    } catch (const std::system_error& error) {
        view_.ShowError(ThreadStartFailure(error));
        EnableCompile(true);
        return;
    }
    // The worker's lines are shown only at the next drain: this one comes first.
    view_.AppendLog(logtext::CompileStarted(sourcePath_, services_.clock()) + "\r\n");
    view_.ScheduleDrain(kDrainIntervalMs);
}

void CompilerPresenter::Drain() {
    if (closed_) return;
    // Before taking: everything a finished worker sent is then in the queue.
    ReapFinishedWorkers();
    for (UiUpdate& update : updates_->Take())
        backlog_.push_back(std::move(update));
    // Showing is bounded per turn of the event loop: a run that logs a warning for every entry
    // can queue far more text than the log takes in a few milliseconds, and the window must
    // keep answering meanwhile. What is left waits for the next turn, which comes at once.
    const auto start = std::chrono::steady_clock::now();
    while (!backlog_.empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kDrainBudgetMs))
        ShowSomeUpdates();
    if (!backlog_.empty())
        view_.ScheduleDrain(0);
    else if (!workers_.empty())
        view_.ScheduleDrain(kDrainIntervalMs);
}

void CompilerPresenter::ShowSomeUpdates() {
    // Shown in order: log texts joined into one append, of counter and progress updates only
    // the last of each (only that would be seen); a button state after what came before it.
    std::string log;
    std::string counter;
    int progress = 0;
    bool counterSet = false;
    bool progressSet = false;
    const auto show = [&] {
        if (!log.empty()) view_.AppendLog(log);
        // A position above the range shows as a full bar rather than being ignored.
        if (progressSet) view_.SetProgress(std::clamp(progress, 0, 100));
        if (counterSet) view_.SetCounter(counter);
        log.clear();
        counterSet = progressSet = false;
    };
    while (!backlog_.empty() && log.size() < kLogChunkBytes) {
        UiUpdate& update = backlog_.front();
        switch (update.kind) {
            case UiUpdate::Kind::Log:
                log += update.text;
                log += "\r\n";
                break;
            case UiUpdate::Kind::Counter:
                counter = std::move(update.text);
                counterSet = true;
                break;
            case UiUpdate::Kind::Progress:
                progress = update.position;
                progressSet = true;
                break;
            case UiUpdate::Kind::Button:
                show();
                EnableCompile(update.enabled);
                break;
        }
        backlog_.pop_front();
    }
    show();
}

void CompilerPresenter::EnableCompile(bool enabled) {
    const bool changes = enabled != compileEnabled_;
    compileEnabled_ = enabled;
    if (!changes) {
        view_.EnableCompile(enabled);
        return;
    }
    if (!enabled) {
        // The disabled button loses the focus; unless the user moves it elsewhere meanwhile, it
        // comes back when the button does, so Space or Enter compiles again.
        focusBackToButton2_ = view_.FocusedControl() == ControlId::Button2;
        view_.EnableCompile(false);
        focusWhileCompiling_ = view_.FocusedControl();
        return;
    }
    view_.EnableCompile(true);
    if (!focusBackToButton2_) return;
    focusBackToButton2_ = false;
    if (view_.FocusedControl() == focusWhileCompiling_) view_.Focus(ControlId::Button2);
}

void CompilerPresenter::ReapFinishedWorkers() {
    std::erase_if(workers_,
                  [](const std::unique_ptr<myThread>& worker) { return worker->Finished(); });
}

void CompilerPresenter::Close() {
    if (closed_) return;
    closed_ = true;
    updates_->Close();
    backlog_.clear();
    // A run under way is told that the window is gone: it stops at its next entry and leaves
    // no unfinished file under a dictionary's name.
    for (const auto& worker : workers_)
        worker->RequestStop();
}

bool CompilerPresenter::AwaitWorkers(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (CompileRunning()) {
        if (std::chrono::steady_clock::now() >= end) {
            for (const auto& worker : workers_)
                worker->RemoveUnfinishedFile();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool CompilerPresenter::CompileRunning() const {
    return std::any_of(workers_.begin(), workers_.end(),
                       [](const std::unique_ptr<myThread>& worker) { return !worker->Finished(); });
}

}  // namespace tolvek::window
