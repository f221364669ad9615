#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/entry_source.h"

// Every format's bytes become UTF-8 text here: UTF-8 (checked), UTF-16 or a code page, and the
// byte-order mark that says which is read here too.
namespace tolvek {

class AnsiDecoder;

// How a file's bytes are text.
enum class TextEncoding {
    Utf16Le,
    Utf16Be,
    Utf8,
    CodePage,  // an ANSI code page
    Unstated,  // nothing told: read as a code page, the user's choice
};

// The byte-order mark a text begins with: UTF-8's, UTF-16 LE's or BE's. `length` is 0 when the
// text begins with none (and `encoding` then says nothing).
struct MarkedEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t length = 0;
};
MarkedEncoding SniffByteOrderMark(std::string_view head);

// The text after its UTF-8 byte-order mark, for the formats whose files are UTF-8 by
// definition (an .ifo, a properties file) and that an editor may still have marked.
std::string_view WithoutUtf8Mark(std::string_view text);

// A file's bytes to UTF-8, a piece at a time, so no file is held whole: a UTF-16 unit or a
// UTF-8 sequence cut between two pieces is completed by the next. What is not text in the
// encoding (an unpaired surrogate, an odd last byte, an ill-formed UTF-8 sequence) becomes
// U+FFFD, and the first such place is kept, by its byte offset, for the message that names it.
class TextDecoder {
  public:
    // `codePage` is for CodePage and Unstated; `offset` is the byte offset of the first byte
    // handed in, so that offsets count from the file's start.
    TextDecoder(TextEncoding encoding, int codePage, std::uint64_t offset = 0);
    // The decoding the user chose for a format without an encoding of its own: UTF-8, or a
    // code page (the system's ANSI one when none is named).
    explicit TextDecoder(TextDecoding decoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    void Append(std::string_view bytes, std::string& out);
    // The end of the bytes: what is still held back is incomplete.
    void Finish(std::string& out);
    // A whole text (a line, an article): Append, then Finish.
    void AppendWhole(std::string_view bytes, std::string& out) {
        Append(bytes, out);
        Finish(out);
    }

    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    // The offset of the first byte that is not text in the encoding, or kNone.
    std::uint64_t firstBadOffset() const { return firstBad_; }
    std::uint64_t badCount() const { return badCount_; }
    // As TextDecoding names it: Ansi for a code page, else Utf8.
    SourceEncoding Encoding() const { return ansi_ ? SourceEncoding::Ansi : SourceEncoding::Utf8; }
    // With a code page: the one used.
    int CodePage() const { return codePage_; }
    // Where in the text each bad place's U+FFFD starts, as the byte of `out` the Append or
    // Finish that met it was given: for a reader that tells every place by its line. None when
    // null.
    void KeepBadPlaces(std::vector<std::size_t>* places) { badPlaces_ = places; }

  private:
    void AppendUtf16(std::string_view bytes, std::string& out);
    void AppendUtf8(std::string_view bytes, std::string& out);
    void Bad(std::uint64_t offset, std::string& out);

    TextEncoding encoding_;
    int codePage_ = 0;
    std::unique_ptr<AnsiDecoder> ansi_;
    std::uint64_t offset_;  // of the next byte handed in
    std::string held_;      // bytes of an incomplete unit or sequence
    char16_t highSurrogate_ = 0;
    std::uint64_t highSurrogateOffset_ = 0;
    std::uint64_t firstBad_ = kNone;
    std::uint64_t badCount_ = 0;
    std::vector<std::size_t>* badPlaces_ = nullptr;
};

// A whole text in UTF-16 LE (a key, a header's value) as UTF-8, what is no text as U+FFFD.
inline std::string DecodeUtf16Le(std::string_view bytes) {
    std::string out;
    TextDecoder(TextEncoding::Utf16Le, 0).AppendWhole(bytes, out);
    return out;
}

}  // namespace tolvek
