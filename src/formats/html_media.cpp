#include "formats/html_media.h"

#include "formats/html_writer.h"
#include "formats/markup_plain.h"
#include "formats/tag_start.h"

namespace tolvek {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i]) return false;
    return true;
}

// The tag's name in lower case; `tag` is "<...>" whole.
std::string TagName(std::string_view tag) {
    std::string name;
    for (std::size_t i = 1; i < tag.size(); ++i) {
        const char c = Lower(tag[i]);
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '/' && i == 1))) break;
        name.push_back(c);
    }
    return name;
}

// The value of attribute `name` (lower case) in `tag`, quoted or not; false when it has none.
bool Attribute(std::string_view tag, std::string_view name, std::string_view& value) {
    std::size_t at = 1;
    while (at < tag.size() && tag[at] != ' ' && tag[at] != '\t' && tag[at] != '\n')
        ++at;
    while (at < tag.size()) {
        while (at < tag.size() && (tag[at] == ' ' || tag[at] == '\t' || tag[at] == '\n' ||
                                   tag[at] == '\r' || tag[at] == '/'))
            ++at;
        const std::size_t start = at;
        while (at < tag.size() && tag[at] != '=' && tag[at] != ' ' && tag[at] != '>' &&
               tag[at] != '/')
            ++at;
        const std::string_view attribute = tag.substr(start, at - start);
        if (attribute.empty()) return false;
        while (at < tag.size() && tag[at] == ' ')
            ++at;
        std::string_view found;
        if (at < tag.size() && tag[at] == '=') {
            ++at;
            while (at < tag.size() && tag[at] == ' ')
                ++at;
            if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
                const char quote = tag[at++];
                const std::size_t end = tag.find(quote, at);
                if (end == std::string_view::npos) return false;
                found = tag.substr(at, end - at);
                at = end + 1;
            } else {
                const std::size_t start = at;
                while (at < tag.size() && tag[at] != ' ' && tag[at] != '>')
                    ++at;
                found = tag.substr(start, at - start);
            }
        }
        if (attribute.size() == name.size() && StartsWithNoCase(attribute, name)) {
            value = found;
            return true;
        }
    }
    return false;
}

bool OnTheWeb(std::string_view name) {
    return StartsWithNoCase(name, "http:") || StartsWithNoCase(name, "https:") ||
           StartsWithNoCase(name, "data:") || StartsWithNoCase(name, "entry:") ||
           StartsWithNoCase(name, "javascript:") || StartsWithNoCase(name, "file:");
}

// Whether the article holds a tag that may be <img>, <a> or </a>; most hold none.
bool MayHoldMedia(std::string_view html) {
    return FindTagStart(html, 0, 'i', 'a') != std::string_view::npos;
}

}  // namespace

bool NamesMediaFile(std::string_view source) {
    std::string unused;
    return !OnTheWeb(source) && AppendMediaReference(source, unused);
}

std::string_view HtmlWithMedia(std::string_view html, std::string& room, std::string_view folder) {
    if (!MayHoldMedia(html)) return html;
    room.clear();
    AppendHtmlWithMedia(html, room, folder);
    return room;
}

std::string MdictResourceKey(std::string_view name) {
    std::string key = "\\";
    std::size_t start = 0;
    while (start < name.size() && (name[start] == '/' || name[start] == '\\'))
        ++start;
    for (std::size_t i = start; i < name.size(); ++i)
        key.push_back(name[i] == '/' ? '\\' : Lower(name[i]));
    return key;
}

void AppendHtmlWithMedia(std::string_view html, std::string& out, std::string_view folder) {
    std::string named;
    const auto reference = [&](std::string_view name) {
        named.assign(folder).append(name);
        AppendMediaReference(named, out);
    };
    if (!MayHoldMedia(html)) {
        out.append(html);
        return;
    }
    std::string_view sound;  // the name of the sound whose link is open
    std::size_t copied = 0;  // the HTML before it is in `out`
    // A tag runs from its '<' to the next '>'; a '<' before that is part of it. The tags that
    // may be <img>, <a> or </a> are looked at, the others passed over: `at` is never inside one.
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t open = FindTagStart(html, at, 'i', 'a');
        if (open == std::string_view::npos) break;
        const std::size_t close = html.find('>', open);
        if (close == std::string_view::npos) break;
        // Inside another tag when a '<' stands after the last '>' before it.
        const std::size_t before = html.substr(at, open - at).find_last_of("<>");
        const bool inside = before != std::string_view::npos && html[at + before] == '<';
        at = close + 1;
        if (inside) continue;
        const std::string_view tag = html.substr(open, close + 1 - open);
        const std::string name = TagName(tag);
        std::string_view value;
        if (name == "img" && Attribute(tag, "src", value) && NamesMediaFile(value)) {
            out.append(html, copied, open - copied);
            reference(value);
            copied = at;
        } else if (name == "a" && sound.empty() && Attribute(tag, "href", value) &&
                   StartsWithNoCase(value, "sound://") && NamesMediaFile(value.substr(8))) {
            out.append(html, copied, open - copied);
            sound = value.substr(8);
            copied = at;
        } else if (name == "/a" && !sound.empty()) {
            out.append(html, copied, open - copied);
            reference(sound);
            sound = {};
            copied = at;
        }
    }
    out.append(html, copied, std::string_view::npos);
    if (!sound.empty()) reference(sound);
}

}  // namespace tolvek
