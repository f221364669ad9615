#include "formats/stardict_ifo.h"

#include "formats/text_decoder.h"

namespace tolvek {
namespace {
constexpr std::size_t kMaxIfoBytes = 1 << 20;
}  // namespace

std::string_view StarDictIfo::Value(std::string_view key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::string_view{} : std::string_view(found->second);
}

bool ParseStarDictIfo(std::string_view text, StarDictIfo& ifo, std::string_view magic) {
    text = WithoutUtf8Mark(text);
    if (!text.starts_with(magic)) return false;
    std::size_t start = text.find('\n');
    while (start != std::string_view::npos && start < text.size()) {
        const std::size_t end = text.find('\n', start + 1);
        std::string_view line = text.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            std::string_view key = line.substr(0, equals);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
                key.remove_suffix(1);
            while (!key.empty() && (key.front() == ' ' || key.front() == '\t'))
                key.remove_prefix(1);
            ifo.values[std::string(key)] = std::string(line.substr(equals + 1));
        }
        start = end;
    }
    return true;
}

bool ReadIfoText(ReadOnlyFile& file, std::string& text, std::string& reason) {
    text.assign(kMaxIfoBytes, '\0');
    const std::int64_t n = file.Read(text.data(), text.size(), reason);
    if (n < 0) return false;
    text.resize(static_cast<std::size_t>(n));
    return true;
}

}  // namespace tolvek
