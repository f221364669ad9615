#include "formats/markup_tag.h"

#include "formats/markup_entities.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An attribute value with its references resolved.
std::string ResolvedValue(std::string_view raw) {
    if (raw.find('&') == std::string_view::npos) return std::string(raw);
    std::string value;
    AppendWithReferencesResolved(raw, value);
    return value;
}

}  // namespace

const std::string* MarkupTag::Attribute(std::string_view attributeName) const {
    for (const auto& [name, value] : attributes)
        if (name == attributeName) return &value;
    return nullptr;
}

std::size_t ReadMarkupTag(std::string_view text, std::size_t pos, MarkupTag& tag) {
    // Cleared in place: a caller reading tag after tag keeps the room of the last.
    tag.name.clear();
    tag.closing = tag.selfClosing = false;
    tag.attributes.clear();
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    if (i >= text.size() || !IsNameStart(text[i])) return 0;
    const std::size_t nameStart = i;
    while (i < text.size() && IsNameChar(text[i]))
        ++i;
    tag.name.assign(text.substr(nameStart, i - nameStart));
    for (;;) {
        const std::size_t beforeSpace = i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size()) return 0;
        if (text[i] == '>') return i + 1 - pos;
        if (text[i] == '/' && !tag.closing && i + 1 < text.size() && text[i + 1] == '>') {
            tag.selfClosing = true;
            return i + 2 - pos;
        }
        if (tag.closing || i == beforeSpace || !IsNameStart(text[i])) return 0;
        const std::size_t attributeStart = i;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
        std::string name(text.substr(attributeStart, i - attributeStart));
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '=') return 0;
        ++i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return 0;
        const char quote = text[i];
        const std::size_t end = text.find(quote, i + 1);
        if (end == std::string_view::npos) return 0;
        const std::string_view raw = text.substr(i + 1, end - i - 1);
        if (raw.find('<') != std::string_view::npos) return 0;
        tag.attributes.emplace_back(std::move(name), ResolvedValue(raw));
        i = end + 1;
    }
}

std::string HtmlColour(std::string_view colour) {
    while (!colour.empty() && IsSpace(colour.front()))
        colour.remove_prefix(1);
    while (!colour.empty() && IsSpace(colour.back()))
        colour.remove_suffix(1);
    if (colour.empty()) return {};
    if (colour[0] == '#') {
        const std::string_view digits = colour.substr(1);
        for (const char c : digits)
            if (!IsHexDigit(c)) return {};
        if (digits.size() == 3 || digits.size() == 6) return std::string(colour);
        if (digits.size() == 12) {
            // Pango's sixteen bits a channel: the high byte of each.
            std::string reduced(1, '#');
            for (std::size_t channel = 0; channel < 3; ++channel)
                reduced.append(digits.substr(channel * 4, 2));
            return reduced;
        }
        return {};
    }
    for (const char c : colour)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
    return std::string(colour);
}

}  // namespace tolvek
