#include "cli/interrupt_guard.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "cli/cli_texts.h"
#include "cli/progress_line.h"
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

// How long an interrupted run has to stop at its next entry before the process ends without
// it (a long COMMIT, a read that hangs).
constexpr auto kRunStopTime = std::chrono::seconds(3);

// Shared with the interrupt thread, which outlives main's objects: never destroyed.
struct GuardState {
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
    CancelRequest* run = nullptr;
    Interrupt interrupt{"", 0};
};

GuardState& State() {
    static auto* state = new GuardState;
    return *state;
}

// With the state's mutex held, and kept until the end: nothing is put in place after this.
[[noreturn]] void EndNow(GuardState& state, bool runRemovedItsFile) {
    bool removed = runRemovedItsFile;
    std::string stays;
    for (auto file = state.files.rbegin(); file != state.files.rend(); ++file) {
        std::error_code ec;
        removed = std::filesystem::remove(*file, ec) || removed;
        // A run that did not stop may hold its file open where that keeps it from going.
        if (ec && stays.empty() && std::filesystem::exists(*file, ec)) stays = PathToUtf8(*file);
    }
    // On a terminal the progress line gives way to the message.
    WriteText(stderr, ProgressLine::ClearAny(ProgressLineOn(stderr)) + "tolvekc: " +
                          clitext::InterruptedText(state.interrupt.name, stays, removed) + "\n");
    std::fflush(stderr);
    std::_Exit(state.interrupt.exitStatus);
}

void OnInterrupt(const Interrupt& interrupt) {
    GuardState& state = State();
    std::unique_lock lock(state.mutex);
    if (state.interrupt.exitStatus == 0) state.interrupt = interrupt;
    if (state.run != nullptr) {
        state.run->Request();
        // The run's thread ends the process once the run has stopped; the mutex is free for
        // it meanwhile.
        std::condition_variable never;
        const auto deadline = std::chrono::steady_clock::now() + kRunStopTime;
        while (never.wait_until(lock, deadline) == std::cv_status::no_timeout) {
        }
    }
    EndNow(state, false);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    HandleInterrupts(OnInterrupt);
}

void InterruptGuard::RemoveOnInterrupt(std::vector<std::filesystem::path> files) {
    const std::lock_guard lock(State().mutex);
    State().files = std::move(files);
}

void InterruptGuard::AlsoRemoveOnInterrupt(std::filesystem::path file) {
    const std::lock_guard lock(State().mutex);
    State().files.push_back(std::move(file));
}

void InterruptGuard::CancelOnInterrupt(CancelRequest* run) {
    const std::lock_guard lock(State().mutex);
    State().run = run;
}

void InterruptGuard::OutputLost() {
    GuardState& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.interrupt.exitStatus == 0) state.interrupt = OutputLostInterrupt();
    if (state.run != nullptr) state.run->Request();
}

bool InterruptGuard::Interrupted() const {
    const std::lock_guard lock(State().mutex);
    return State().interrupt.exitStatus != 0;
}

void InterruptGuard::EndInterrupted(bool runRemovedItsFile) {
    GuardState& state = State();
    state.mutex.lock();
    EndNow(state, runRemovedItsFile);
}

bool InterruptGuard::Finish(const std::function<bool()>& step) {
    std::unique_lock lock(State().mutex);
    if (State().interrupt.exitStatus != 0) {
        lock.release();
        EndNow(State(), false);
    }
    const bool done = step();
    State().files.clear();
    State().run = nullptr;
    return done;
}

}  // namespace tolvek
