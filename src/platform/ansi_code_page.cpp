#include "platform/ansi_code_page.h"

#include <unicode/ucnv.h>

#include <cstdlib>
#include <string>

#include "platform/code_page_names.h"
#include "platform/utf8.h"

namespace tolvek {

int AnsiCodePageForLocale(std::string_view locale) {
    const std::size_t langEnd = locale.find_first_of("_.@");
    const std::string_view lang = locale.substr(0, langEnd);
    std::string_view territory;
    if (langEnd != std::string_view::npos && locale[langEnd] == '_') {
        territory = locale.substr(langEnd + 1);
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    auto any = [lang](std::initializer_list<std::string_view> names) {
        for (auto n : names)
            if (lang == n) return true;
        return false;
    };
    if (any({"ru", "uk", "be", "bg", "sr", "mk", "kk", "ky", "tt"})) return 1251;
    if (any({"pl", "cs", "sk", "hu", "sl", "hr", "bs", "ro", "sq"})) return 1250;
    if (any({"el"})) return 1253;
    if (any({"tr", "az"})) return 1254;
    if (any({"he"})) return 1255;
    if (any({"ar", "fa", "ur"})) return 1256;
    if (any({"et", "lv", "lt"})) return 1257;
    if (any({"vi"})) return 1258;
    if (any({"th"})) return 874;
    if (any({"ja"})) return 932;
    if (any({"zh"})) return (territory == "CN" || territory == "SG") ? 936 : 950;
    if (any({"ko"})) return 949;
    return 1252;
}

int SystemAnsiCodePage() {
    return SystemAnsiCodePageOrigin().codePage;
}

AnsiCodePageOrigin SystemAnsiCodePageOrigin() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return {AnsiCodePageForLocale(value), name, value};
    }
    return {};
}

void AnsiDecoder::ConverterCloser::operator()(UConverter* c) const {
    ucnv_close(c);
}

AnsiDecoder::AnsiDecoder(int codePage) {
    // ICU knows every Windows page as windows-N but for the ISO pages (iso-8859-1 is not
    // windows-28591 to it); the usual names it knows throughout.
    const std::string name = CodePageName(codePage);
    UErrorCode status = U_ZERO_ERROR;
    converter_.reset(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status) || !converter_) {
        converter_.reset();
        for (int b = 0; b < 256; ++b)
            table_[b] = b < 0x80 ? std::string(1, static_cast<char>(b)) : "\xEF\xBF\xBD";
        singleByte_ = true;
        return;
    }
    valid_ = true;
    singleByte_ = ucnv_getMaxCharSize(converter_.get()) == 1;
    if (!singleByte_) return;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        UChar units[4];
        status = U_ZERO_ERROR;
        ucnv_reset(converter_.get());
        const int32_t n = ucnv_toUChars(converter_.get(), units, 4, &byte, 1, &status);
        std::string& entry = table_[b];
        if (U_FAILURE(status) || n != 1) {
            entry = "\xEF\xBF\xBD";
        } else {
            AppendCodePoint(units[0], entry);
        }
    }
}

AnsiDecoder::~AnsiDecoder() = default;

void AnsiDecoder::Append(std::string_view bytes, std::string& out) {
    if (singleByte_) {
        out.reserve(out.size() + bytes.size());
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80)
                out.push_back(c);
            else
                out.append(table_[b]);
        }
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter_.get());
    scratch_.resize(bytes.size() * 2 + 2);
    const int32_t n = ucnv_toUChars(converter_.get(), reinterpret_cast<UChar*>(scratch_.data()),
                                    static_cast<int32_t>(scratch_.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) {
        AppendDecodedUtf8(bytes, out);  // unreachable with a buffer this size; stay defined
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        char32_t cp = scratch_[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && scratch_[i + 1] >= 0xDC00 &&
            scratch_[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (scratch_[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendCodePoint(cp, out);
    }
}

}  // namespace tolvek
