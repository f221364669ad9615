#include "formats/lsd_languages.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvek {

std::string LsdLanguageName(std::uint16_t code) {
    struct Named {
        std::uint16_t code;
        std::string_view name;
    };
    // The languages DSL names, by their numbers.
    static constexpr std::array<Named, 51> kNames = {{
        {1025, "Arabic"},       {1026, "Bulgarian"},       {1028, "Chinese"},
        {1029, "Czech"},        {1030, "Danish"},          {1031, "German"},
        {1032, "Greek"},        {1033, "English"},         {1034, "Spanish"},
        {1035, "Finnish"},      {1036, "French"},          {1037, "Hebrew"},
        {1038, "Hungarian"},    {1039, "Icelandic"},       {1040, "Italian"},
        {1041, "Japanese"},     {1042, "Korean"},          {1043, "Dutch"},
        {1044, "Norwegian"},    {1045, "Polish"},          {1046, "Portuguese"},
        {1048, "Romanian"},     {1049, "Russian"},         {1050, "Croatian"},
        {1051, "Slovak"},       {1053, "Swedish"},         {1055, "Turkish"},
        {1057, "Indonesian"},   {1058, "Ukrainian"},       {1059, "Belarusian"},
        {1060, "Slovenian"},    {1061, "Estonian"},        {1062, "Latvian"},
        {1063, "Lithuanian"},   {1067, "Armenian"},        {1068, "AzeriLatin"},
        {1069, "Basque"},       {1078, "Afrikaans"},       {1079, "Georgian"},
        {1087, "Kazakh"},       {1091, "UzbekLatin"},      {1092, "Tatar"},
        {1540, "Latin"},        {1561, "Bashkir"},         {1595, "Kirgiz"},
        {1638, "Tajik"},        {1643, "Turkmen"},         {2052, "ChinesePRC"},
        {2074, "SerbianLatin"}, {3098, "SerbianCyrillic"}, {32775, "GermanNewSpelling"},
    }};
    const auto it = std::find_if(kNames.begin(), kNames.end(),
                                 [code](const Named& named) { return named.code == code; });
    return it != kNames.end() ? std::string(it->name) : std::to_string(code);
}

}  // namespace tolvek
