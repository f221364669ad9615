#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tolvek {

class AnsiDecoder;

// A detector's quotes of source bytes as text: decoded by UTF-8 or a code page, CRs dropped as
// the reader drops them, cut short for a log line. Keeps the decoder of the last code page asked.
class QuoteDecoder {
  public:
    QuoteDecoder();
    ~QuoteDecoder();
    QuoteDecoder(const QuoteDecoder&) = delete;
    QuoteDecoder& operator=(const QuoteDecoder&) = delete;

    // `codePage` 0: UTF-8.
    std::string Quote(std::string_view bytes, int codePage);
    AnsiDecoder& Decoder(int codePage);

  private:
    std::unique_ptr<AnsiDecoder> decoder_;
    int codePage_ = 0;
};

}  // namespace tolvek
