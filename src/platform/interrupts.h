#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace tolvek {

// One way the user or the system ends a console program before its time: Ctrl-C, a request
// to terminate, the terminal or console closed, the reader of its output gone.
struct Interrupt {
    const char* name;  // "SIGINT", "Ctrl-C", ...
    int exitStatus;    // the status to end with: 128 + the signal's number, as shells report
};

// An interrupt as the help lists it: with what brings it about, where its name alone does
// not say (empty otherwise).
struct KnownInterrupt {
    Interrupt interrupt;
    const char* cause;
};

// Every interrupt HandleInterrupts takes on this system, with the status it ends with.
std::vector<KnownInterrupt> KnownInterrupts();

// From now on every interrupt calls `handler` on a thread of its own (never in the middle of
// whatever the program is doing), one after the other, instead of ending the program. Call it
// before any other thread starts, so that every thread leaves the interrupts to that one.
void HandleInterrupts(std::function<void(const Interrupt&)> handler);

// The interrupt a failed write to the program's own output stands for (the reader of a pipe
// gone, a full disk): on POSIX the SIGPIPE that a closed pipe raises in the writing thread,
// where it stays blocked; Windows raises nothing, and a failed write ends the program the same
// way, with the same status.
Interrupt OutputLostInterrupt();
#ifdef _WIN32
// The interrupt a console control event (CTRL_C_EVENT ...) stands for, with the status a
// shell reports for its signal: the console closed is a hang-up, 129. None for other events.
std::optional<Interrupt> ConsoleEventInterrupt(unsigned long event);
#endif

}  // namespace tolvek
