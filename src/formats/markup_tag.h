#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One tag of an XML-like markup (Pango's, XDXF's): "<name a='v' b="w">", "</name>", "<name/>".
namespace tolvek {

struct MarkupTag {
    std::string name;
    bool closing = false;      // "</name>"
    bool selfClosing = false;  // "<name/>"
    // Values with their character references resolved.
    std::vector<std::pair<std::string, std::string>> attributes;

    // The attribute's value, or nullptr when the tag has none of that name.
    const std::string* Attribute(std::string_view attributeName) const;
};

// Reads the tag that starts at text[pos] (a '<'). Returns the number of bytes it spans, the
// '<' to the '>' inclusive, or 0 when no well-formed tag stands there: a '<' in text, a name
// that is none, an attribute without its quoted value, a '>' missing.
std::size_t ReadMarkupTag(std::string_view text, std::size_t pos, MarkupTag& tag);

// A colour as HTML takes it, from "#rgb", "#rrggbb", "#rrrrggggbbbb" (to "#rrggbb") or a name of
// letters; empty for anything else, so no quote or markup reaches an attribute.
std::string HtmlColour(std::string_view colour);

}  // namespace tolvek
