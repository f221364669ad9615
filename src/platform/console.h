#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tolvek {

// The program's arguments as UTF-8, whatever the system's code page: on Windows from the
// UTF-16 command line, so a Cyrillic path arrives whole.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes the standard streams show UTF-8 text right on a console (Windows consoles otherwise
// read the bytes in the console's own code page; redirected, the bytes pass unchanged), and
// the system's error texts follow the user's language. Numbers keep their C form.
void PrepareConsoleOutput();

// True when `stream` is a terminal that draws a progress line: a carriage return and the
// erase-to-end-of-line sequence (on Windows a console with virtual terminal sequences, which
// this turns on).
bool IsProgressTerminal(std::FILE* stream);

}  // namespace tolvek
