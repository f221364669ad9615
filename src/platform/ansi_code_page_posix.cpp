#include <unicode/ucnv.h>

#include <cstdlib>
#include <string>

#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {

AnsiCodePageOrigin SystemAnsiCodePageOrigin() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return {AnsiCodePageForLocale(value), false, name, value};
    }
    return {};
}

struct AnsiDecoder::Converter {
    explicit Converter(UConverter* c) : icu(c) {}
    ~Converter() { ucnv_close(icu); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    UConverter* icu;
};

AnsiDecoder::AnsiDecoder(int codePage) {
    const std::string name = "windows-" + std::to_string(codePage);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* icu = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status) || icu == nullptr) {
        for (int b = 0; b < 256; ++b)
            table_[b] = b < 0x80 ? std::string(1, static_cast<char>(b)) : "\xEF\xBF\xBD";
        singleByte_ = true;
        return;
    }
    converter_ = std::make_unique<Converter>(icu);
    valid_ = true;
    singleByte_ = ucnv_getMaxCharSize(icu) == 1;
    if (singleByte_) BuildTable();
}

AnsiDecoder::~AnsiDecoder() = default;

void AnsiDecoder::BuildTable() {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        UChar units[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(converter_->icu);
        const int32_t n = ucnv_toUChars(converter_->icu, units, 4, &byte, 1, &status);
        std::string& entry = table_[b];
        if (U_FAILURE(status) || n != 1)
            entry = "\xEF\xBF\xBD";
        else
            AppendCodePoint(units[0], entry);
    }
}

void AnsiDecoder::AppendMultiByte(std::string_view bytes, std::string& out) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter_->icu);
    scratch_.resize(bytes.size() * 2 + 2);
    const int32_t n = ucnv_toUChars(converter_->icu, reinterpret_cast<UChar*>(scratch_.data()),
                                    static_cast<int32_t>(scratch_.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) {
        AppendDecodedUtf8(bytes, out);  // unreachable with a buffer this size; stay defined
        return;
    }
    AppendUtf16(scratch_.data(), static_cast<std::size_t>(n), out);
}

}  // namespace tolvek
