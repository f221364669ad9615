#include <windows.h>
// Needs windows.h first.
#include <shellapi.h>

#include <io.h>

#include <iostream>
#include <streambuf>

#include "platform/console.h"
#include "platform/wide_text_win.h"

namespace tolvek {
namespace {

// Older consoles refuse a long WriteConsoleW (Windows 7's limit is a shared 64 KiB buffer).
constexpr std::size_t kConsoleChunk = 8192;

// The console behind `stream`, or null when it goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || ::GetConsoleMode(handle, &mode) == 0)
        return nullptr;
    return handle;
}

bool WriteToConsole(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        std::size_t n = text.size() < kConsoleChunk ? text.size() : kConsoleChunk;
        // A surrogate pair stays in one piece.
        if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        DWORD written = 0;
        if (::WriteConsoleW(console, text.data(), static_cast<DWORD>(n), &written, nullptr) == 0 ||
            written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

// The length of `bytes` without a UTF-8 sequence cut short at its end, which the next write
// completes (a stream may hand over a text in pieces).
std::size_t WholeSequences(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// std::cout's or std::cerr's buffer on a console: every write goes straight to WriteText, as
// the C library's synchronised streams would, so C++ and C writers keep their order.
class ConsoleStreamBuffer : public std::streambuf {
  public:
    explicit ConsoleStreamBuffer(std::FILE* stream) : stream_(stream) {}

  protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        pending_.append(data, static_cast<std::size_t>(size));
        const std::size_t whole = WholeSequences(pending_);
        const bool written = WriteText(stream_, std::string_view(pending_).substr(0, whole));
        pending_.erase(0, whole);
        return written ? size : 0;
    }

    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

    int sync() override {
        const bool written = WriteText(stream_, pending_);
        pending_.clear();
        return written ? 0 : -1;
    }

  private:
    std::FILE* stream_;
    std::string pending_;
};

// One stream's buffer replaced for as long as this lives.
class ReplacedBuffer {
  public:
    ReplacedBuffer(std::ostream& stream, std::FILE* file) : stream_(stream), buffer_(file) {
        if (ConsoleOf(file) != nullptr) {
            stream_.flush();
            old_ = stream_.rdbuf(&buffer_);
        }
    }
    ~ReplacedBuffer() {
        if (old_ == nullptr) return;
        stream_.flush();
        stream_.rdbuf(old_);
    }
    ReplacedBuffer(const ReplacedBuffer&) = delete;
    ReplacedBuffer& operator=(const ReplacedBuffer&) = delete;

  private:
    std::ostream& stream_;
    ConsoleStreamBuffer buffer_;
    std::streambuf* old_ = nullptr;
};

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(win::Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

bool WriteText(std::FILE* stream, std::string_view text) {
    const HANDLE console = ConsoleOf(stream);
    if (console == nullptr) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (std::fflush(stream) != 0) return false;
    return WriteToConsole(console, win::Wide(text));
}

// The console's code page is left as the user had it: nothing is written to a console as
// bytes, and a code page changed here would stay changed for the programs after this one.
struct ConsoleOutput::Streams {
    ReplacedBuffer out{std::cout, stdout};
    ReplacedBuffer err{std::cerr, stderr};
};

ConsoleOutput::ConsoleOutput() : streams_(std::make_unique<Streams>()) {}

ConsoleOutput::~ConsoleOutput() = default;

ProgressLineStyle ProgressLineOn(std::FILE* stream) {
    if (ConsoleOf(stream) == nullptr) return {};
    return {true, false, ConsoleColumns(stream)};
}

int ConsoleColumns(std::FILE* stream) {
    const HANDLE console = ConsoleOf(stream);
    if (console == nullptr) return 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Text wraps at the buffer's width; a console that does not say has at least 80 columns.
    return ::GetConsoleScreenBufferInfo(console, &info) != 0 ? info.dwSize.X : 80;
}

}  // namespace tolvek
