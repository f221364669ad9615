#include <windows.h>

#include <mutex>

#include "platform/interrupts.h"

namespace tolvek {
namespace {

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
    switch (event) {
        case CTRL_C_EVENT:
            Handler()({"Ctrl-C", 130});
            return TRUE;
        case CTRL_BREAK_EVENT:
            Handler()({"Ctrl-Break", 130});
            return TRUE;
        case CTRL_CLOSE_EVENT:
            Handler()({"консоль закрыта", 129});
            return TRUE;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            Handler()({"завершение сеанса", 143});
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

Interrupt OutputLostInterrupt() {
    return {"вывод закрыт", 141};
}

void HandleInterrupts(std::function<void(const Interrupt&)> handler) {
    Handler() = std::move(handler);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace tolvek
