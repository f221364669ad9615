#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>

#include "platform/console.h"

namespace tolvek {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

bool WriteText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// A terminal reads UTF-8 bytes as they are: the streams stay the C library's.
struct ConsoleOutput::Streams {};

ConsoleOutput::ConsoleOutput() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}

ConsoleOutput::~ConsoleOutput() = default;

ProgressLineStyle ProgressLineOn(std::FILE* stream) {
    const bool terminal = ::isatty(::fileno(stream)) == 1;
    return {terminal, terminal, terminal ? ConsoleColumns(stream) : 0};
}

int ConsoleColumns(std::FILE* stream) {
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace tolvek
