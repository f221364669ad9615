#include <pthread.h>
#include <signal.h>

#include <thread>

#include "platform/interrupts.h"
#include "platform/platform_texts.h"

namespace tolvek {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "SIGPIPE";
    }
}

}  // namespace

std::vector<KnownInterrupt> KnownInterrupts() {
    return {{{SignalName(SIGINT), 128 + SIGINT}, "Ctrl-C"},
            {{SignalName(SIGTERM), 128 + SIGTERM}, ""},
            {{SignalName(SIGHUP), 128 + SIGHUP}, platformtext::kTerminalClosed},
            {{SignalName(SIGPIPE), 128 + SIGPIPE}, platformtext::kNobodyReadsTheOutput}};
}

Interrupt OutputLostInterrupt() {
    return {"SIGPIPE", 128 + SIGPIPE};
}

void HandleInterrupts(std::function<void(const Interrupt&)> handler) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kSignals)
        sigaddset(&signals, signal);
    // Blocked in every thread, so each waits for the one thread that takes it: a write to a
    // closed pipe then fails with EPIPE where it happens and the signal arrives here.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, handler = std::move(handler)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) continue;
            handler({SignalName(signal), 128 + signal});
        }
    }).detach();
}

}  // namespace tolvek
