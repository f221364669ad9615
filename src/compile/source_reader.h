#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compile/compile_request.h"

namespace tolvek {

class AnsiDecoder;

// Streams the source dictionary line by line. A line ends at LF; every CR in it is dropped
// (a CR before the LF belongs to the line end, any other CR is dropped), and the first Ctrl-Z
// ends both the line and the source. Only the current line is held, whatever the file's size.
//
// I/O failures are sticky: after one, AtEnd() is true, lines read empty, and Failed() with
// FailedOperation() and ErrorReason() tell the caller what went wrong.
class TSourceReader {
  public:
    explicit TSourceReader(std::size_t bufferSize = 1 << 20);
    ~TSourceReader();
    TSourceReader(const TSourceReader&) = delete;
    TSourceReader& operator=(const TSourceReader&) = delete;

    bool Open(const std::string& path, SourceEncoding encoding);
    // True when no byte is left before the end of the file or the first Ctrl-Z.
    bool AtEnd();
    // Consumes the next line with its line end and puts its decoded text into `text`; at the
    // end of the source the text is empty.
    void ReadLine(std::string& text);
    // Consumes the next line without decoding it.
    void SkipLine();
    // Closes and reopens the same path: the next line is the first again, as the file is now.
    bool Rewind();
    bool Close();

    bool Failed() const { return failed_; }
    // Russian, for the log: "не удалось открыть исходный файл" and the like.
    const std::string& FailedOperation() const { return failedOperation_; }
    const std::string& ErrorReason() const { return errorReason_; }
    const std::string& Path() const { return path_; }

  private:
    bool OpenFile(const char* failedOperation);
    bool Fill();
    template <bool Keep>
    void ConsumeLine();
    void Fail(const char* operation, int errorNumber);

    int fd_ = -1;
    std::string path_;
    SourceEncoding encoding_ = SourceEncoding::Utf8;
    std::unique_ptr<AnsiDecoder> ansi_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;    // the file has no more bytes
    bool ended_ = false;  // a Ctrl-Z ended the source
    bool failed_ = false;
    std::string failedOperation_;
    std::string errorReason_;
    std::string raw_;  // the current line's bytes
};

}  // namespace tolvek
