#include "compile/source_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/text_decoder.h"
#include "platform/ansi_code_page.h"
#include "platform/byte_search.h"
#include "platform/file_system.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {
constexpr char kCtrlZ = 0x1A;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
}  // namespace

TSourceReader::TSourceReader(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1)) {}

TSourceReader::~TSourceReader() = default;

void TSourceReader::Fail(SourceFailure::Step step, std::string reason) {
    failed_ = true;
    failedStep_ = step;
    errorReason_ = std::move(reason);
}

std::int64_t TSourceReader::ReadFile(char* into, std::size_t size) {
    std::string reason;
    const std::int64_t n = file_.Read(into, size, reason);
    if (n < 0) {
        Fail(SourceFailure::Step::Read, std::move(reason));
        return -1;
    }
    progress_->bytesRead.fetch_add(n, std::memory_order_relaxed);
    return n;
}

bool TSourceReader::Open(const std::string& path, SourceEncoding encoding, int ansiCodePage) {
    path_ = path;
    chosen_ = encoding;
    if (chosen_ == SourceEncoding::Ansi) {
        const int codePage = NamedOrSystemAnsiCodePage(ansiCodePage);
        if (!ansi_ || ansiCodePage_ != codePage) ansi_ = std::make_unique<AnsiDecoder>(codePage);
        ansiCodePage_ = codePage;
    }
    failed_ = false;
    changed_ = false;
    StopTrustingUtf8();
    identityTaken_ = false;
    return OpenFile(SourceFailure::Step::Open);
}

bool TSourceReader::OpenFile(SourceFailure::Step step) {
    pos_ = end_ = 0;
    eof_ = ended_ = false;
    lineNumber_ = 0;
    untrustedNext_ = 0;
    wideKept_ = 0;
    highSurrogate_ = 0;
    progress_->bytesRead.store(0, std::memory_order_relaxed);
    std::string reason;
    if (!file_.Open(path_, reason)) {
        Fail(step, std::move(reason));
        return false;
    }
    const FileIdentity& identity = file_.Identity();
    progress_->fileSize.store(identity.size, std::memory_order_relaxed);
    if (!identityTaken_) {
        opened_ = identity;
        identityTaken_ = true;
    } else if (identity != opened_) {
        changed_ = true;
    }
    return ReadByteOrderMark(step);
}

bool TSourceReader::ReadByteOrderMark(SourceFailure::Step step) {
    char head[3] = {};
    std::string reason;
    std::int64_t n = file_.ReadAt(head, sizeof head, 0, reason);
    // A file that cannot be read here fails at its first read, as any unreadable source does.
    if (n < 0) n = 0;
    const MarkedEncoding mark =
        SniffByteOrderMark(std::string_view(head, static_cast<std::size_t>(n)));
    const auto skip = static_cast<std::int64_t>(mark.length);
    bom_ = mark.length == 0                         ? ByteOrderMark::None
           : mark.encoding == TextEncoding::Utf16Le ? ByteOrderMark::Utf16Le
           : mark.encoding == TextEncoding::Utf16Be ? ByteOrderMark::Utf16Be
                                                    : ByteOrderMark::Utf8;
    encoding_ = bom_ == ByteOrderMark::None ? chosen_ : SourceEncoding::Utf8;
    if (skip > 0 && !file_.Seek(skip, reason)) {
        Fail(step, std::move(reason));
        return false;
    }
    progress_->bytesRead.store(skip, std::memory_order_relaxed);
    return true;
}

bool TSourceReader::SameFileAsOpened() {
    if (changed_) return false;
    FileIdentity now;
    return IdentityOf(path_, now) && now == opened_;
}

bool TSourceReader::Rewind() {
    if (failed_) return false;
    std::string reason;
    if (!file_.Close(reason)) {
        Fail(SourceFailure::Step::Close, std::move(reason));
        return false;
    }
    return OpenFile(SourceFailure::Step::Reopen);
}

bool TSourceReader::Close() {
    if (!file_.IsOpen()) return !failed_;
    std::string reason;
    if (!file_.Close(reason) && !failed_) {
        Fail(SourceFailure::Step::Close, std::move(reason));
        return false;
    }
    return !failed_;
}

bool TSourceReader::Fill() {
    pos_ = end_ = 0;
    if (eof_ || ended_ || failed_ || !file_.IsOpen()) return false;
    if (bom_ == ByteOrderMark::Utf16Le || bom_ == ByteOrderMark::Utf16Be) return FillUtf16();
    const std::int64_t n = ReadFile(buffer_.data(), buffer_.size());
    if (n > 0) {
        end_ = static_cast<std::size_t>(n);
        return true;
    }
    if (n == 0) eof_ = true;
    return false;
}

// UTF-16 becomes UTF-8 as it is read, so lines, Ctrl-Z and the decoding follow the same rules:
// the units of LF, CR and Ctrl-Z are exactly the UTF-8 bytes of those characters. A lone
// surrogate or an odd last byte becomes U+FFFD.
bool TSourceReader::FillUtf16() {
    const bool little = bom_ == ByteOrderMark::Utf16Le;
    const std::size_t want = std::max<std::size_t>(buffer_.size() & ~std::size_t{1}, 2);
    wide_.resize(want + 1);
    std::string utf8;
    for (;;) {
        const std::int64_t n = ReadFile(wide_.data() + wideKept_, want);
        if (n < 0) return false;
        const std::size_t total = wideKept_ + static_cast<std::size_t>(n);
        std::size_t i = 0;
        for (; i + 1 < total; i += 2) {
            const auto b0 = static_cast<unsigned char>(wide_[i]);
            const auto b1 = static_cast<unsigned char>(wide_[i + 1]);
            const auto unit = static_cast<char16_t>(little ? (b1 << 8) | b0 : (b0 << 8) | b1);
            if (highSurrogate_ != 0) {
                const char16_t high = highSurrogate_;
                highSurrogate_ = 0;
                if (IsLowSurrogate(unit)) {
                    AppendCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), utf8);
                    continue;
                }
                utf8.append(kReplacement);
            }
            if (IsHighSurrogate(unit))
                highSurrogate_ = unit;
            else if (IsLowSurrogate(unit))
                utf8.append(kReplacement);
            else
                AppendCodePoint(unit, utf8);
        }
        wideKept_ = total - i;
        if (wideKept_ != 0) wide_[0] = wide_[i];
        if (n == 0) {
            eof_ = true;
            if (highSurrogate_ != 0) utf8.append(kReplacement);
            if (wideKept_ != 0) utf8.append(kReplacement);
            highSurrogate_ = 0;
            wideKept_ = 0;
        }
        if (!utf8.empty()) {
            if (utf8.size() > buffer_.size()) buffer_.resize(utf8.size());
            std::memcpy(buffer_.data(), utf8.data(), utf8.size());
            end_ = utf8.size();
            return true;
        }
        if (n == 0) return false;
    }
}

bool TSourceReader::AtEnd() {
    if (ended_ || failed_) return true;
    if (pos_ == end_ && !Fill()) return true;
    if (buffer_[pos_] == kCtrlZ) ended_ = true;  // nothing is left before the Ctrl-Z
    return ended_;
}

template <bool Keep>
bool TSourceReader::ConsumeLine() {
    if constexpr (Keep) raw_.clear();
    if (ended_ || failed_) return false;
    for (bool begun = false;; begun = true) {
        if (pos_ == end_ && !Fill()) return begun;  // the end of the file ends the line
        const char* start = buffer_.data() + pos_;
        const std::size_t available = end_ - pos_;
        const char* lf = FindByte(start, available, '\n');
        const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
        if (const char* z = FindByte(start, length, kCtrlZ)) {
            const auto taken = static_cast<std::size_t>(z - start);
            if constexpr (Keep)
                raw_.append(start, taken);
            else if (observer_ != nullptr && taken > 0)
                observer_->OnLinePart({start, taken});
            ended_ = true;
            pos_ = end_ = 0;
            return begun || taken > 0;
        }
        if constexpr (Keep)
            raw_.append(start, length);
        else if (observer_ != nullptr && length > 0)
            observer_->OnLinePart({start, length});
        if (lf != nullptr) {
            pos_ += length + 1;
            return true;
        }
        pos_ = end_;
    }
}

void TSourceReader::ReadLine(std::string& text) {
    const bool there = ConsumeLine<true>();
    if (there) {
        ++lineNumber_;
        if (observer_ != nullptr) {
            observer_->OnLinePart(raw_);
            observer_->OnLineEnd();
        }
    }
    if (FindByte(raw_.data(), raw_.size(), '\r') != nullptr) std::erase(raw_, '\r');
    text.clear();
    if (encoding_ == SourceEncoding::Ansi) {
        ansi_->Append(raw_, text);
    } else if ((there && KnownValidUtf8()) || IsValidUtf8(raw_)) {
        text.swap(raw_);  // valid text passes through without a copy
    } else {
        AppendDecodedUtf8(raw_, text);
    }
}

void TSourceReader::SkipLine() {
    if (!ConsumeLine<false>()) return;
    ++lineNumber_;
    if (observer_ != nullptr) observer_->OnLineEnd();
}

void TSourceReader::TrustUtf8Except(std::vector<long long> invalidLines) {
    trustUtf8_ = true;
    untrusted_ = std::move(invalidLines);
    untrustedNext_ = 0;
}

void TSourceReader::StopTrustingUtf8() {
    trustUtf8_ = false;
    untrusted_.clear();
}

// Removing CRs keeps valid UTF-8 valid, so a line the check found valid with its CRs is
// valid as the reader has it. A reopening that met another file trusts nothing.
bool TSourceReader::KnownValidUtf8() {
    if (!trustUtf8_ || changed_) return false;
    while (untrustedNext_ < untrusted_.size() && untrusted_[untrustedNext_] < lineNumber_)
        ++untrustedNext_;
    return untrustedNext_ == untrusted_.size() || untrusted_[untrustedNext_] != lineNumber_;
}

}  // namespace tolvek
