#include "formats/bgl_tables.h"

#include <array>

namespace tolvek {

int BglCharsetCodePage(int code) {
    // Default, Latin, Eastern European, Cyrillic, Japanese, Traditional Chinese, Simplified
    // Chinese, Baltic, Greek, Korean, Turkish, Hebrew, Arabic, Thai.
    static constexpr std::array<int, 14> kPages = {1252, 1252, 1250, 1251, 932,  950,  936,
                                                   1257, 1253, 949,  1254, 1255, 1256, 874};
    if (code < 0x41 || code >= 0x41 + static_cast<int>(kPages.size())) return 0;
    return kPages[static_cast<std::size_t>(code - 0x41)];
}

int BglLanguageCodePage(int code) {
    // By language code: English, French, Italian, Spanish, Dutch, Portuguese, German, Russian,
    // Japanese, Traditional and Simplified Chinese, Greek, Korean, Turkish, Hebrew, Arabic,
    // Thai, Other, the "other" dialect groups, Polish, Hungarian, Czech, Lithuanian, Latvian,
    // Catalan, Croatian, Serbian, Slovak, Albanian, Urdu, Slovenian, Estonian, Bulgarian,
    // Danish, Finnish, Icelandic, Norwegian, Romanian, Swedish, Ukrainian, Belarusian,
    // Persian, Basque, Macedonian, Afrikaans, Faroese, Latin, Esperanto, Tamazight, Armenian,
    // Hindi, Somali.
    static constexpr std::array<int, 0x3E> kPages = {
        1252, 1252, 1252, 1252, 1252, 1252, 1252, 1251, 932,  950,  936,  1253, 949,
        1254, 1255, 1256, 874,  1252, 936,  950,  1250, 1252, 1251, 932,  1257, 1253,
        949,  1254, 874,  1250, 1250, 1250, 1257, 1257, 1252, 1250, 1250, 1250, 1252,
        1256, 1250, 1252, 1250, 1252, 1252, 1252, 1252, 1252, 1252, 1251, 1251, 1256,
        1252, 1250, 1252, 1252, 1252, 1254, 1252, 1252, 1252, 1252,
    };
    if (code < 0 || code >= static_cast<int>(kPages.size())) return 0;
    return kPages[static_cast<std::size_t>(code)];
}

std::string_view BglPartOfSpeech(int code) {
    static constexpr std::array<std::string_view, 0x15> kNames = {
        "noun",
        "adjective",
        "verb",
        "adverb",
        "interjection",
        "pronoun",
        "preposition",
        "conjunction",
        "suffix",
        "prefix",
        "article",
        "",
        "abbreviation",
        "masculine noun and adjective",
        "feminine noun and adjective",
        "masculine and feminine noun and adjective",
        "feminine noun",
        "masculine and feminine noun",
        "masculine noun",
        "numeral",
        "participle",
    };
    if (code < 0x30 || code >= 0x30 + static_cast<int>(kNames.size())) return {};
    return kNames[static_cast<std::size_t>(code - 0x30)];
}

}  // namespace tolvek
