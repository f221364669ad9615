#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Character references as Pango markup and XML write them: the five named entities (&amp; &lt;
// &gt; &quot; &apos;) and the numeric ones (&#233; &#xE9;).
namespace tolvek {

// Reads the reference that starts at text[pos] (an '&'). On success sets `codePoint` and
// `length` (the '&' to the ';' inclusive) and returns true; false when no well-formed reference
// to one of these stands there, or it names no character (NUL, a surrogate, above U+10FFFF).
bool ReadCharacterReference(std::string_view text, std::size_t pos, char32_t& codePoint,
                            std::size_t& length);

// Appends text with its references resolved to the characters they name, for values that are
// not HTML (an attribute, a key, a name); an '&' that starts none stays as it is.
void AppendWithReferencesResolved(std::string_view raw, std::string& out);

// Appends one character as HTML text: "&", "<" and ">" escaped, CR and LF as "<br>".
void AppendCharacterAsHtml(char32_t codePoint, std::string& out);

// Whether text[pos] (an '&') begins a named reference, "&name;", that HTML may know though
// XML does not (&nbsp; &eacute;): such text is kept as it stands, since HTML shows it.
bool IsNamedReference(std::string_view text, std::size_t pos, std::size_t& length);

}  // namespace tolvek
