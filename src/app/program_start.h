#pragma once

#include <functional>

namespace tolvek::app {

class TForm1;

// The program: the application object, the one window, the message loop until the window is
// closed. `afterShow` runs once the window is shown, before the loop (a test drives the real
// program through it; the program itself passes nothing).
//
// Closing the window during a compile asks the run to stop at its next entry; the program waits
// for it (it then removes its unfinished file) and ends. Should the run not stop within a few
// seconds, the process ends at once with quick_exit, so the worker never runs into objects that
// normal exit would destroy under it; the file then keeps what the run last committed, and
// SQLite rolls back the unfinished transaction the next time the file is opened.
int RunProgram(int& argc, char** argv, const std::function<void(TForm1&)>& afterShow = {});

}  // namespace tolvek::app
