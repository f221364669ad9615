#pragma once

#include "cli/command_line.h"
#include "cli/interrupt_guard.h"

namespace tolvek {

// Compiles line.source as the command line says; the exit status: 0 when the dictionary is
// complete and no error was logged (its path is then the one line on stdout), else 1.
int CompileCommand(CommandLine& line, InterruptGuard& interrupts);

// tolvekc --convert: writes line.source as a three-line source into -o, staged and put in
// place whole (an interrupt removes the unfinished file); 0 when written (its path is then the
// one line on stdout), else 1 after the error entry on stderr. -o is never the source, a
// folder or anything but a regular file, and an existing file only with --force.
int ConvertCommand(CommandLine& line, InterruptGuard& interrupts);

}  // namespace tolvek
