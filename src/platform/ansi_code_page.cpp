#include "platform/ansi_code_page.h"

#include <initializer_list>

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

int NamedOrSystemAnsiCodePage(int named) {
    return named != 0 ? named : SystemAnsiCodePage();
}

void AnsiDecoder::Append(std::string_view bytes, std::string& out) {
    if (!singleByte_) {
        AppendMultiByte(bytes, out);
        return;
    }
    out.reserve(out.size() + bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out.append(table_[b]);
    }
}

void AnsiDecoder::AppendUtf16(const char16_t* units, std::size_t count, std::string& out) {
    for (std::size_t i = 0; i < count; ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendCodePoint(cp, out);
    }
}

}  // namespace tolvek
