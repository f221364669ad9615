#include "compile/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ansi_code_page.h"
#include "platform/file_system.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {
constexpr char kCtrlZ = 0x1A;
}

TSourceReader::TSourceReader(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1)) {}

TSourceReader::~TSourceReader() {
    if (fd_ >= 0) ::close(fd_);
}

void TSourceReader::Fail(const char* operation, int errorNumber) {
    failed_ = true;
    failedOperation_ = operation;
    errorReason_ = SystemErrorText(errorNumber);
}

bool TSourceReader::Open(const std::string& path, SourceEncoding encoding) {
    path_ = path;
    encoding_ = encoding;
    if (encoding_ == SourceEncoding::Ansi && !ansi_)
        ansi_ = std::make_unique<AnsiDecoder>(SystemAnsiCodePage());
    failed_ = false;
    return OpenFile("Не удалось открыть исходный файл");
}

bool TSourceReader::OpenFile(const char* failedOperation) {
    pos_ = end_ = 0;
    eof_ = ended_ = false;
    // Without O_NONBLOCK, opening a FIFO that no program writes to would wait for ever.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        Fail(failedOperation, errno);
        return false;
    }
    struct stat info {};
    const int statError = ::fstat(fd_, &info) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        if (statError != 0) {
            Fail(failedOperation, statError);
        } else if (S_ISDIR(info.st_mode)) {
            Fail(failedOperation, EISDIR);
        } else {
            // Each pass must read the same bytes again: a pipe or a device cannot give them twice.
            Fail(failedOperation, 0);
            errorReason_ = "это не обычный файл";
        }
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool TSourceReader::Rewind() {
    if (failed_) return false;
    if (fd_ >= 0 && ::close(fd_) != 0) {
        fd_ = -1;
        Fail("Не удалось закрыть исходный файл", errno);
        return false;
    }
    fd_ = -1;
    return OpenFile("Не удалось заново открыть исходный файл");
}

bool TSourceReader::Close() {
    if (fd_ < 0) return !failed_;
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && !failed_) {
        Fail("Не удалось закрыть исходный файл", errno);
        return false;
    }
    return !failed_;
}

bool TSourceReader::Fill() {
    pos_ = end_ = 0;
    if (eof_ || ended_ || failed_ || fd_ < 0) return false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        Fail("Не удалось прочитать исходный файл", errno);
        return false;
    }
}

bool TSourceReader::AtEnd() {
    if (ended_ || failed_) return true;
    if (pos_ == end_ && !Fill()) return true;
    if (buffer_[pos_] == kCtrlZ) ended_ = true;  // nothing is left before the Ctrl-Z
    return ended_;
}

template <bool Keep>
void TSourceReader::ConsumeLine() {
    if constexpr (Keep) raw_.clear();
    if (ended_ || failed_) return;
    for (;;) {
        if (pos_ == end_ && !Fill()) return;  // the end of the file ends the line
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
        if (const auto* z = static_cast<const char*>(std::memchr(start, kCtrlZ, length))) {
            if constexpr (Keep) raw_.append(start, static_cast<std::size_t>(z - start));
            ended_ = true;
            pos_ = end_ = 0;
            return;
        }
        if constexpr (Keep) raw_.append(start, length);
        if (lf != nullptr) {
            pos_ += length + 1;
            return;
        }
        pos_ = end_;
    }
}

void TSourceReader::ReadLine(std::string& text) {
    ConsumeLine<true>();
    if (raw_.find('\r') != std::string::npos) std::erase(raw_, '\r');
    text.clear();
    if (encoding_ == SourceEncoding::Ansi) {
        ansi_->Append(raw_, text);
    } else if (IsValidUtf8(raw_)) {
        text.swap(raw_);  // valid text passes through without a copy
    } else {
        AppendDecodedUtf8(raw_, text);
    }
}

void TSourceReader::SkipLine() {
    ConsumeLine<false>();
}

}  // namespace tolvek
