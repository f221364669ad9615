#include "compile/found_properties.h"

#include "compile/entry_sources.h"

namespace tolvek {

void FillEmptyProperties(const FoundProperties& found, DictionaryProperties& properties) {
    if (properties.fullName.empty()) properties.fullName = found.fullName;
    if (properties.author.empty()) properties.author = found.author;
    if (!properties.about.empty()) return;
    for (const char c : found.about) {
        if (c == '\r') continue;
        if (c == '\n') properties.about.push_back('\r');
        properties.about.push_back(c);
    }
}

FoundProperties PropertiesOfSource(const CompileRequest& request) {
    SourceFormat format;
    const std::unique_ptr<EntrySource> source = MakeEntrySource(request, format);
    if (format == SourceFormat::ThreeLine || !source->Open()) return {};
    FoundProperties found = source->Properties();
    source->Close();
    return found;
}

}  // namespace tolvek
