/*
 * Checks a language's name or number against fixed tables built at compile time. The two functions
 * share no state and can be called in any order.
 */
#include "formats/dsl_languages.h"

#include <algorithm>
#include <array>

namespace tolvek {

bool IsDslLanguage(std::string_view name) {
    // The size must match the count of names: a larger one would leave empty views at the end, and
    // an empty `name` would then pass as a language.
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
    // The whole name is compared byte for byte, so "english" or "English " is not found.
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsDslLanguageId(long long id) {
    // The old numbers of the languages, then their Windows locale ids (LCID), both of which
    // "[lang id=…]" takes; Latin's id changed between versions, so both of its are here.
    if (id >= 1 && id <= 30) return true;
    // Keep these ascending, since the binary search below can miss an id that is out of place. A
    // size above the count of ids would put zeros after 32811 and break the order too.
    static constexpr std::array<long long, 52> kIds = {
        1025, 1026, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1038,  1039,
        1040, 1043, 1044, 1045, 1048, 1049, 1051, 1053, 1055, 1057, 1058, 1059,  1060,
        1061, 1062, 1063, 1064, 1067, 1068, 1069, 1078, 1079, 1086, 1087, 1089,  1090,
        1091, 1092, 1133, 1142, 1540, 1595, 2052, 2068, 2070, 3082, 3098, 32775, 32811};
    return std::binary_search(kIds.begin(), kIds.end(), id);
}

}  // namespace tolvek
