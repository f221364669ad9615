#include "cli/properties_option.h"

#include <iostream>

#include "cli/cli_texts.h"
#include "cli/properties_file.h"
#include "cli/whole_file.h"
#include "dictfile/sqlite_handles.h"
#include "platform/utf8.h"

namespace tolvek {

std::optional<int> ApplyPropertiesFile(const CLI::App& app, CommandLine& line) {
    if (line.propertiesFile.empty()) return std::nullopt;
    const std::string shown = "\"" + DecodeUtf8(line.propertiesFile) + "\"";
    std::string text, reason;
    if (!ReadWholeFile(line.propertiesFile, LongestPropertiesFile(sqlite::LengthLimit()), text,
                       reason)) {
        std::cerr << "tolvekc: " << clitext::PropertiesFileNotRead(shown, reason) << "\n";
        return 1;
    }
    PropertiesFileValues file;
    if (!ParsePropertiesFile(text, file, reason))
        return UsageError(clitext::PropertiesFileRefused(shown, reason));
    for (std::size_t i = 0; i < kPropertyKeys.size(); ++i) {
        const PropertyKey& key = kPropertyKeys[i];
        if (!file.given[i] || app.get_option(std::string(key.option))->count() > 0) continue;
        if (key.field == &DictionaryProperties::about && !line.aboutFile.empty()) continue;
        line.request.*key.field = file.values.*key.field;
    }
    return std::nullopt;
}

}  // namespace tolvek
