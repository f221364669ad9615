#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compile_request.h"
#include "formats/read_progress.h"
#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

class AnsiDecoder;

// A byte-order mark at the start of the source. It is never part of the first line, and it
// decides the decoding whatever encoding was chosen: UTF-8, or UTF-16 read as UTF-8 text.
enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

// Sees every line the reader consumes, read or skipped, as its bytes without the line end
// (CRs still in; UTF-16 already as UTF-8), on whatever thread drives the reader. A skipped
// line comes in parts as the reader's buffer holds them, so it is never held whole.
class SourceLineObserver {
  public:
    virtual ~SourceLineObserver() = default;
    virtual void OnLinePart(std::string_view bytes) = 0;
    virtual void OnLineEnd() = 0;
};

// Streams the source dictionary line by line. A line ends at LF; every CR in it is dropped
// (a CR before the LF belongs to the line end, any other CR is dropped), and the first Ctrl-Z
// ends both the line and the source. Only the current line is held, whatever the file's size.
//
// The file's identity (volume, file number, size, last write time) is taken at the first
// opening and compared at every reopening and by SameFileAsOpened(), so a pass can tell that
// it read another file than the words pass even when the entry counts agree.
//
// I/O failures are sticky: after one, AtEnd() is true, lines read empty, and Failed() with
// FailedStep() and ErrorReason() tell the caller what went wrong.
class TSourceReader {
  public:
    explicit TSourceReader(std::size_t bufferSize = 1 << 20);
    ~TSourceReader();
    TSourceReader(const TSourceReader&) = delete;
    TSourceReader& operator=(const TSourceReader&) = delete;

    // `ansiCodePage`: the code page an Ansi source is in; 0, the system's ANSI code page.
    bool Open(const std::string& path, SourceEncoding encoding, int ansiCodePage = 0);
    // True when no byte is left before the end of the file or the first Ctrl-Z.
    bool AtEnd();
    // Consumes the next line with its line end and puts its decoded text into `text`; at the
    // end of the source the text is empty.
    void ReadLine(std::string& text);
    // Consumes the next line without decoding it.
    void SkipLine();
    // Closes and reopens the same path: the next line is the first again, as the file is now.
    bool Rewind();
    // False when a reopening met another file than the first opening, or the path names
    // another file now (or none).
    bool SameFileAsOpened();
    bool Close();

    // Until cleared with nullptr; the observer must outlive the reading.
    void SetLineObserver(SourceLineObserver* observer) { observer_ = observer; }
    // From the next reopening on, lines decode as UTF-8 without being validated again, except
    // the given 1-based line numbers (ascending): what a check of the same file found. Ignored
    // when a reopening meets another file; until StopTrustingUtf8 or the next Open.
    void TrustUtf8Except(std::vector<long long> invalidLines);
    void StopTrustingUtf8();
    ByteOrderMark Bom() const { return bom_; }
    // The encoding the lines are decoded by: the chosen one unless a byte-order mark overrides it.
    SourceEncoding Encoding() const { return encoding_; }
    SourceEncoding ChosenEncoding() const { return chosen_; }

    bool Failed() const { return failed_; }
    // What failed (logtext::FailedStepText words it for the log), and the system's reason.
    SourceFailure::Step FailedStep() const { return failedStep_; }
    const std::string& ErrorReason() const { return errorReason_; }
    const std::string& Path() const { return path_; }

    // The bytes read since the last opening and the file's size then, published for showing
    // the progress on another thread while this one reads; it outlives the reader.
    std::shared_ptr<const ReadProgress> Progress() const { return progress_; }

  private:
    // `step`: what a failure is reported as.
    bool OpenFile(SourceFailure::Step step);
    bool ReadByteOrderMark(SourceFailure::Step step);
    bool Fill();
    bool FillUtf16();
    // False when the source had no line left to consume.
    template <bool Keep>
    bool ConsumeLine();
    void Fail(SourceFailure::Step step, std::string reason);
    // Reads into `into` from the file, counting what it gives; -1 after a failure.
    std::int64_t ReadFile(char* into, std::size_t size);
    bool KnownValidUtf8();

    ReadOnlyFile file_;
    std::string path_;
    SourceEncoding chosen_ = SourceEncoding::Utf8;
    SourceEncoding encoding_ = SourceEncoding::Utf8;
    ByteOrderMark bom_ = ByteOrderMark::None;
    FileIdentity opened_;
    bool identityTaken_ = false;
    bool changed_ = false;      // a reopening met another identity
    long long lineNumber_ = 0;  // lines consumed since the last opening
    bool trustUtf8_ = false;
    std::vector<long long> untrusted_;
    std::size_t untrustedNext_ = 0;
    SourceLineObserver* observer_ = nullptr;
    std::vector<char> wide_;    // UTF-16 bytes read, before they become UTF-8 in buffer_
    std::size_t wideKept_ = 0;  // an odd byte left over from the last read
    char16_t highSurrogate_ = 0;
    std::unique_ptr<AnsiDecoder> ansi_;
    int ansiCodePage_ = 0;  // ansi_'s
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;    // the file has no more bytes
    bool ended_ = false;  // a Ctrl-Z ended the source
    bool failed_ = false;
    SourceFailure::Step failedStep_ = SourceFailure::Step::Read;
    std::string errorReason_;
    std::string raw_;  // the current line's bytes
    std::shared_ptr<ReadProgress> progress_ = std::make_shared<ReadProgress>();
};

}  // namespace tolvek
