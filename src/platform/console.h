#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// The program's arguments as UTF-8, whatever the system's code page: on Windows from the
// UTF-16 command line, so a Cyrillic path arrives whole.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Writes UTF-8 text to `stream` (stdout or stderr) so that the user reads it: on a Windows
// console as the console's own UTF-16 text (WriteConsoleW), which no code page can garble and
// which Windows 7 and 8 show right too; anywhere else (a file, a pipe, a POSIX terminal) as
// the bytes themselves. What the C library still holds for `stream` goes out first, so texts
// keep their order. False when the text could not be written.
bool WriteText(std::FILE* stream, std::string_view text);

// For main's whole run: the system's error texts follow the user's language (numbers keep
// their C form), and std::cout and std::cerr write through WriteText, so the help, the
// read-back commands and every message reach a Windows console as text. Restores the streams
// when it goes.
class ConsoleOutput {
  public:
    ConsoleOutput();
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  private:
    struct Streams;
    std::unique_ptr<Streams> streams_;
};

// How a progress line redrawn in place can be shown on a stream.
struct ProgressLineStyle {
    bool drawn = false;        // a terminal or console: a carriage return goes back to the start
    bool erasesToEnd = false;  // it takes ESC [K; otherwise spaces cover what the last draw left
    int columns = 0;           // the line wraps at this width; 0 when no width is known
};

// A POSIX terminal takes ESC [K; a Windows console gets no escape sequences (Windows before 10
// and wine's console show them raw). Both give their width as it is now.
ProgressLineStyle ProgressLineOn(std::FILE* stream);

// The width the terminal or console behind `stream` wraps its lines at now; 0 when `stream`
// goes elsewhere or the terminal does not say. Cheap enough to ask at every redraw, which is
// how a line follows the user resizing the window.
int ConsoleColumns(std::FILE* stream);

}  // namespace tolvek
