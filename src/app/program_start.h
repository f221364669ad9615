#pragma once

#include <functional>

namespace tolvek::app {

class TForm1;

// The program: the application object, the one window, the message loop until the window is
// closed. `afterShow` runs once the window is shown, before the loop (a test drives the real
// program through it; the program itself passes nothing).
//
// Closing the window during a compile ends the process at once with quick_exit: the worker is
// neither asked to stop nor waited for, and it never runs into objects that normal exit would
// destroy under it. The compiled file keeps what the run last committed; SQLite rolls back
// the unfinished transaction the next time the file is opened.
int RunProgram(int& argc, char** argv, const std::function<void(TForm1&)>& afterShow = {});

}  // namespace tolvek::app
