#include "cli/read_back_commands.h"

#include <iostream>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/terminal_text.h"
#include "dictfile/dictionary_reader.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// Says why the file could not be read; the status 1.
int ReadFailed(const std::string& file, const DictionaryReader& reader) {
    std::string quoted = "\"";
    quoted.append(DecodeUtf8(file)).append("\"");
    std::cerr << "tolvekc: " << clitext::DictionaryNotRead(quoted, reader.ErrorMessage()) << "\n";
    return 1;
}

}  // namespace

int InfoCommand(const std::string& file) {
    sqlite::Library library;
    DictionaryReader reader;
    std::vector<std::pair<std::string, std::string>> properties;
    DictionaryCounts counts;
    std::vector<std::string> integrity;
    if (reader.Open(PathFromUtf8(file)) != sqlite::kOk ||
        reader.IntegrityCheck(integrity) != sqlite::kOk ||
        reader.Properties(properties) != sqlite::kOk || reader.Counts(counts) != sqlite::kOk)
        return ReadFailed(file, reader);

    std::cout << clitext::kInfoFile << file << "\n";
    if (properties.empty()) {
        std::cout << clitext::kNoProperties;
    } else {
        std::cout << clitext::kPropertiesHeading;
        for (const auto& [name, value] : properties)
            std::cout << "  " << StoredTextForTerminal(name) << ": " << StoredTextForTerminal(value)
                      << "\n";
    }
    std::cout << clitext::kWordsCount << counts.words << clitext::kDefinitionsCount
              << counts.descriptions << "\n";
    if (counts.hasMultimedia)
        std::cout << clitext::kMediaCount << counts.mediaFiles << " (" << counts.mediaBytes
                  << clitext::kMediaBytes;
    else
        std::cout << clitext::kNoMedia;
    std::cout << clitext::kIntegrity;
    for (const auto& line : integrity)
        std::cout << " " << line;
    std::cout << "\n";
    const bool sound = integrity == std::vector<std::string>{"ok"};
    return sound && !properties.empty() && counts.words == counts.descriptions ? 0 : 1;
}

int LookupCommand(const std::string& file, const std::string& word) {
    sqlite::Library library;
    DictionaryReader reader;
    std::vector<std::string> definitions;
    if (reader.Open(PathFromUtf8(file)) != sqlite::kOk ||
        reader.Lookup(DecodeUtf8(word), definitions) != sqlite::kOk)
        return ReadFailed(file, reader);
    for (const auto& definition : definitions)
        std::cout << StoredTextForTerminal(definition) << "\n";
    if (!definitions.empty()) return 0;
    std::cerr << "tolvekc: " << clitext::WordNotFound(DecodeUtf8(word)) << "\n";
    return 1;
}

}  // namespace tolvek
