#include "formats/dsl_languages.h"

#include <algorithm>
#include <array>

namespace tolvek {

bool IsDslLanguage(std::string_view name) {
    static constexpr std::array<std::string_view, 51> kNames = {
        "Afrikaans",
        "Arabic",
        "Armenian",
        "ArmenianWestern",
        "AzeriLatin",
        "Bashkir",
        "Basque",
        "Belarusian",
        "Bulgarian",
        "Chinese",
        "ChinesePRC",
        "Czech",
        "Danish",
        "Dutch",
        "English",
        "Estonian",
        "Finnish",
        "French",
        "Georgian",
        "German",
        "GermanNewSpelling",
        "Greek",
        "Hungarian",
        "Icelandic",
        "Indonesian",
        "Italian",
        "Kazakh",
        "Kirgiz",
        "Latin",
        "Latvian",
        "Lithuanian",
        "Malay",
        "NorwegianBokmal",
        "NorwegianNynorsk",
        "Polish",
        "PortugueseStandard",
        "Romanian",
        "Russian",
        "SerbianCyrillic",
        "Slovak",
        "Slovenian",
        "SpanishModernSort",
        "SpanishTraditionalSort",
        "Swahili",
        "Swedish",
        "Tajik",
        "Tatar",
        "Turkish",
        "Turkmen",
        "Ukrainian",
        "UzbekLatin",
    };
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace tolvek
