#include <windows.h>

#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {

AnsiCodePageOrigin SystemAnsiCodePageOrigin() {
    return {static_cast<int>(::GetACP()), true, {}, {}};
}

// The system converts by itself; all a decoder keeps is the code page's number.
struct AnsiDecoder::Converter {
    UINT codePage;
};

AnsiDecoder::AnsiDecoder(int codePage) {
    CPINFO info{};
    if (::GetCPInfo(static_cast<UINT>(codePage), &info) == 0) {
        for (int b = 0; b < 256; ++b)
            table_[b] = b < 0x80 ? std::string(1, static_cast<char>(b)) : "\xEF\xBF\xBD";
        singleByte_ = true;
        return;
    }
    converter_ = std::make_unique<Converter>(Converter{static_cast<UINT>(codePage)});
    valid_ = true;
    singleByte_ = info.MaxCharSize == 1;
    if (singleByte_) BuildTable();
}

AnsiDecoder::~AnsiDecoder() = default;

void AnsiDecoder::BuildTable() {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t unit = 0;
        // Without MB_ERR_INVALID_CHARS an unassigned byte would come back as a best-fit
        // character; with it, it is refused and becomes U+FFFD as everywhere else.
        const int n =
            ::MultiByteToWideChar(converter_->codePage, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1);
        std::string& entry = table_[b];
        if (n != 1)
            entry = "\xEF\xBF\xBD";
        else
            AppendCodePoint(unit, entry);
    }
}

void AnsiDecoder::AppendMultiByte(std::string_view bytes, std::string& out) {
    if (bytes.empty()) return;
    scratch_.resize(bytes.size() * 2 + 2);
    const int n = ::MultiByteToWideChar(
        converter_->codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
        reinterpret_cast<wchar_t*>(scratch_.data()), static_cast<int>(scratch_.size()));
    if (n <= 0) {
        AppendDecodedUtf8(bytes, out);  // unreachable with a buffer this size; stay defined
        return;
    }
    AppendUtf16(scratch_.data(), static_cast<std::size_t>(n), out);
}

}  // namespace tolvek
