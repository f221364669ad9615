#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/entry_source.h"

namespace tolvek {

class AnsiDecoder;

// Turns a format's bytes into UTF-8 text: checked UTF-8 (an invalid sequence becomes U+FFFD),
// or a code page.
class TextDecoder {
  public:
    explicit TextDecoder(TextDecoding decoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    void Append(std::string_view bytes, std::string& out);
    SourceEncoding Encoding() const { return encoding_; }
    // With Ansi: the code page used.
    int CodePage() const { return codePage_; }

  private:
    SourceEncoding encoding_;
    int codePage_ = 0;
    std::unique_ptr<AnsiDecoder> ansi_;
};

}  // namespace tolvek
