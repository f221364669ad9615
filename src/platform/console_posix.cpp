#include <unistd.h>

#include <clocale>

#include "platform/console.h"

namespace tolvek {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void PrepareConsoleOutput() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}

bool IsProgressTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

}  // namespace tolvek
