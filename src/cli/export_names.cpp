#include "cli/export_names.h"

#include "cli/cli_texts.h"
#include "platform/upper_case.h"

namespace tolvek {

std::string ExportNames::Key(std::string_view name) const {
    return ignoreCase_ ? UpperCase(name) : std::string(name);
}

std::string ExportNames::AddOwnFile(std::string_view name) {
    const auto [seen, added] = files_.emplace(Key(name), Seen{std::string(name), {}});
    return added ? std::string() : clitext::CaseClash(seen->second.name, name);
}

std::string ExportNames::AddMedia(std::string_view name) {
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
         slash = name.find('/', slash + 1)) {
        const std::string_view folder = name.substr(0, slash);
        const std::string key = Key(folder);
        if (const auto file = files_.find(key); file != files_.end())
            return clitext::FolderIsAFile(name, file->second.name);
        const auto [seen, added] =
            folders_.emplace(key, Seen{std::string(folder), std::string(name)});
        if (!added && seen->second.name != folder)
            return clitext::CaseClash(seen->second.media, name);
    }
    const std::string key = Key(name);
    if (const auto folder = folders_.find(key); folder != folders_.end())
        return clitext::FolderIsAFile(folder->second.media, name);
    const auto [seen, added] = files_.emplace(key, Seen{std::string(name), {}});
    // Exactly an own file's name: the writer refuses that one alone, as anywhere else.
    if (!added && seen->second.name != name) return clitext::CaseClash(seen->second.name, name);
    return {};
}

}  // namespace tolvek
