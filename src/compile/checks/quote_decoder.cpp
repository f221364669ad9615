#include "compile/checks/quote_decoder.h"

#include "compile/log_texts.h"
#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {

QuoteDecoder::QuoteDecoder() = default;
QuoteDecoder::~QuoteDecoder() = default;

std::string QuoteDecoder::Quote(std::string_view bytes, int codePage) {
    std::string raw(bytes);
    std::erase(raw, '\r');
    std::string text;
    if (codePage == 0)
        AppendDecodedUtf8(raw, text);
    else
        Decoder(codePage).Append(raw, text);
    return logtext::Quote(text, logtext::kQuoteCharacters);
}

AnsiDecoder& QuoteDecoder::Decoder(int codePage) {
    if (!decoder_ || codePage_ != codePage) {
        decoder_ = std::make_unique<AnsiDecoder>(codePage);
        codePage_ = codePage;
    }
    return *decoder_;
}

}  // namespace tolvek
