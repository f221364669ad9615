#include "formats/text_decoder.h"

#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {

TextDecoder::TextDecoder(TextDecoding decoding) : encoding_(decoding.encoding) {
    if (encoding_ == SourceEncoding::Ansi) {
        codePage_ = NamedOrSystemAnsiCodePage(decoding.codePage);
        ansi_ = std::make_unique<AnsiDecoder>(codePage_);
    }
}

TextDecoder::~TextDecoder() = default;

void TextDecoder::Append(std::string_view bytes, std::string& out) {
    if (ansi_)
        ansi_->Append(bytes, out);
    else if (IsValidUtf8(bytes))
        out.append(bytes);
    else
        AppendDecodedUtf8(bytes, out);
}

}  // namespace tolvek
