#include <windows.h>

#include <mutex>

#include "platform/interrupts.h"
#include "platform/platform_texts.h"

namespace tolvek {
namespace {

constexpr Interrupt kCtrlC{"Ctrl-C", 130};
constexpr Interrupt kCtrlBreak{"Ctrl-Break", 130};
constexpr Interrupt kConsoleClosed{platformtext::kConsoleClosed, 129};
constexpr Interrupt kSessionEnds{platformtext::kSessionEnds, 143};

std::function<void(const Interrupt&)>& Handler() {
    static auto* handler = new std::function<void(const Interrupt&)>;  // used until the end
    return *handler;
}

// The system calls this on a thread it creates for the event. After a close, log-off or
// shut-down event the process ends when this returns, so the handler is given the time it
// needs (the system allows a few seconds) and ends the process itself.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    const std::optional<Interrupt> interrupt = ConsoleEventInterrupt(event);
    if (!interrupt) return FALSE;
    Handler()(*interrupt);
    return TRUE;
}

}  // namespace

std::vector<KnownInterrupt> KnownInterrupts() {
    return {{kCtrlC, ""},
            {kCtrlBreak, ""},
            {kConsoleClosed, ""},
            {kSessionEnds, platformtext::kLogOffOrShutDown},
            {OutputLostInterrupt(), ""}};
}

Interrupt OutputLostInterrupt() {
    return {platformtext::kOutputClosed, 141};
}

std::optional<Interrupt> ConsoleEventInterrupt(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
            return kCtrlC;
        case CTRL_BREAK_EVENT:
            return kCtrlBreak;
        case CTRL_CLOSE_EVENT:
            return kConsoleClosed;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return kSessionEnds;
        default:
            return std::nullopt;
    }
}

void HandleInterrupts(std::function<void(const Interrupt&)> handler) {
    Handler() = std::move(handler);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace tolvek
