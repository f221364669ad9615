#pragma once

#include "cli/command_line.h"
#include "cli/interrupt_guard.h"

namespace tolvek {

// tolvekc --export FILE -o OUT: the compiled dictionary back as a three-line UTF-8 source in
// OUT (word, definition, separator "-"), its media files under OUT's folder at the paths its
// definitions name, and its properties in OUT's name with the extension ".properties", which
// --properties reads. Compiling OUT with --properties (and -m when it had media) gives the same
// rows. Whatever cannot be written, or written only so that a compile gives other rows, is
// said on stderr and makes the status 1; the rest is still written. Every name is checked
// before anything is written (names that would clash refuse the export); every file is staged
// and all are put in place together, and a failed write or an interrupt removes what this
// export wrote. An existing file is replaced only with --force.
int ExportCommand(const CommandLine& line, InterruptGuard& interrupts);

}  // namespace tolvek
