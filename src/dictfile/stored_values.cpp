#include "dictfile/stored_values.h"

#include "platform/upper_case.h"

namespace tolvek {

void WithoutQuotes(std::string_view text, std::string& out) {
    out.clear();
    std::size_t start = 0;
    for (std::size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"', start)) {
        out.append(text.substr(start, q - start));
        start = q + 1;
    }
    out.append(text.substr(start));
}

void StoredWord(std::string_view word, std::string& out) {
    out.clear();
    if (word.find('"') == std::string_view::npos) {
        AppendUpperCase(word, out);
        return;
    }
    std::string unquoted;
    WithoutQuotes(word, unquoted);
    AppendUpperCase(unquoted, out);
}

void StoredDescription(std::string_view definition, std::string& out) {
    out.clear();
    std::size_t start = 0;
    for (std::size_t q = definition.find('"'); q != std::string_view::npos;
         q = definition.find('"', start)) {
        out.append(definition.substr(start, q - start));
        out.append("&quot;");
        start = q + 1;
    }
    out.append(definition.substr(start));
}

}  // namespace tolvek
