#include "cli/properties_file.h"

#include "cli/cli_texts.h"
#include "formats/text_decoder.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

void AppendEscaped(std::string_view value, std::string& out) {
    for (const char c : value) {
        if (c == '\\')
            out.append("\\\\");
        else if (c == '\n')
            out.append("\\n");
        else if (c == '\r')
            out.append("\\r");
        else
            out.push_back(c);
    }
}

bool Unescaped(std::string_view value, std::string& out, std::string& reason) {
    out.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out.push_back(value[i]);
            continue;
        }
        if (++i == value.size()) {
            reason = clitext::kBackslashAtEnd;
            return false;
        }
        switch (value[i]) {
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                reason = clitext::UnknownEscape(value[i]);
                return false;
        }
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string PropertiesFileText(const DictionaryProperties& properties, std::string_view comment) {
    std::string text(clitext::kPropertiesExplanation);
    text.append(comment);
    for (const PropertyKey& key : kPropertyKeys) {
        text.append(key.key).push_back('=');
        AppendEscaped(properties.*key.field, text);
        text.push_back('\n');
    }
    return text;
}

bool ParsePropertiesFile(std::string_view text, PropertiesFileValues& out, std::string& error) {
    out = PropertiesFileValues{};
    text = WithoutUtf8Mark(text);
    long long number = 0;
    std::string reason;
    for (std::size_t start = 0; start < text.size();) {
        ++number;
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = text.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
        const auto fail = [&](const std::string& why) {
            error = clitext::PropertiesLine(number, why);
            return false;
        };
        if (!IsValidUtf8(line)) return fail(clitext::kLineNotUtf8);
        if (Trimmed(line).empty() || line.starts_with('#')) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail(clitext::kNoEquals);
        const std::string_view key = Trimmed(line.substr(0, equals));
        std::size_t index = 0;
        while (index < kPropertyKeys.size() && kPropertyKeys[index].key != key)
            ++index;
        if (index == kPropertyKeys.size()) {
            std::string known;
            for (const PropertyKey& k : kPropertyKeys)
                known.append(known.empty() ? "" : ", ").append(k.key);
            return fail(clitext::UnknownKey(key, known));
        }
        if (out.given[index]) return fail(clitext::RepeatedKey(key));
        if (!Unescaped(line.substr(equals + 1), out.values.*kPropertyKeys[index].field, reason))
            return fail(reason);
        out.given[index] = true;
    }
    return true;
}

std::size_t LongestPropertiesFile(std::size_t valueLimit) {
    constexpr std::size_t kKeysAndComments = 1 << 16;
    return 2 * valueLimit + kKeysAndComments;
}

}  // namespace tolvek
