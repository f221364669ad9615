#pragma once

#include <string>
#include <string_view>

// A definition is stored as one line of HTML. These put plain text into that form: the
// characters HTML would take as markup are escaped, and each line end becomes "<br>", so every
// character a reader shows survives and the definition stays on one line.
namespace tolvek {

inline constexpr std::string_view kHtmlLineBreak = "<br>";
// A blank that HTML keeps where it would fold blanks together or drop one at a line's start.
inline constexpr std::string_view kHtmlNbsp = "&nbsp;";

// Appends `text` with "&", "<" and ">" escaped; everything else as it stands (double quotes are
// the compile's to replace).
void AppendEscapedHtml(std::string_view text, std::string& out);

// Appends plain text as HTML: escaped, control characters but TAB dropped (a reader shows
// nothing for them), each CR LF, LF or lone CR as "<br>", and each space that HTML would fold
// away (one that begins a line or follows a space) as "&nbsp;", so text laid out with spaces, as
// dictd's articles are, keeps its look. `atLineStart` says whether the text begins a line of
// what `out` shows.
void AppendPlainTextAsHtml(std::string_view text, std::string& out, bool atLineStart = true);

// The same up to the first '<' or '&', which is left for the caller, to read as markup or to
// escape as text. `afterSpace` says whether a blank at the start would be folded away, and then
// whether one after the text would; returns the bytes converted.
std::size_t AppendPlainTextUpToMarkup(std::string_view text, std::string& out, bool& afterSpace);

inline std::string PlainTextToHtml(std::string_view text) {
    std::string out;
    AppendPlainTextAsHtml(text, out);
    return out;
}

// Appends HTML as it is but on one line: each CR LF, LF or lone CR becomes a blank, which is
// what HTML shows for a line end anyway (StarDict's 'h' articles); control characters but TAB
// are dropped.
void AppendHtmlOnOneLine(std::string_view html, std::string& out);

inline std::string HtmlOnOneLine(std::string_view html) {
    std::string out;
    AppendHtmlOnOneLine(html, out);
    return out;
}

// A headword on one line: line breaks and TABs become spaces, other control characters go.
void AppendWordOnOneLine(std::string_view word, std::string& out);

// A whole article's text without the line ends that close it, which a reader shows as nothing.
std::string_view WithoutTrailingLineEnds(std::string_view text);

}  // namespace tolvek
