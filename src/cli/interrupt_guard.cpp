#include "cli/interrupt_guard.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tolvek {
namespace {

// Shared with the waiting thread, which outlives main's objects: never destroyed.
struct GuardState {
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
};

GuardState& State() {
    static auto* state = new GuardState;
    return *state;
}

sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

[[noreturn]] void WaitForInterrupt() {
    const sigset_t signals = InterruptSignals();
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    GuardState& state = State();
    state.mutex.lock();  // held until the end: nothing is put in place after this
    for (const auto& file : state.files)
        ::unlink(file.c_str());
    // On a terminal the progress line gives way to the message.
    std::fprintf(stderr, "%stolvekc: прервано (%s)%s\n", ::isatty(STDERR_FILENO) ? "\r\x1b[K" : "",
                 signal == SIGINT ? "SIGINT" : "SIGTERM",
                 state.files.empty() ? "" : ", незаконченный файл удалён");
    std::fflush(stderr);
    std::_Exit(128 + signal);
}

}  // namespace

InterruptGuard::InterruptGuard() {
    const sigset_t signals = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(WaitForInterrupt).detach();
}

void InterruptGuard::RemoveOnInterrupt(std::vector<std::filesystem::path> files) {
    const std::lock_guard lock(State().mutex);
    State().files = std::move(files);
}

bool InterruptGuard::Finish(const std::function<bool()>& step) {
    const std::lock_guard lock(State().mutex);
    const bool done = step();
    State().files.clear();
    return done;
}

}  // namespace tolvek
