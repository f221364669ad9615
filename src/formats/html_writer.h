#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/markup_plain.h"

// How every format's markup becomes a definition: one line of HTML whose tags are balanced
// whatever the markup held. A format's converter is a table from its tags to the looks below
// and a reader of its own syntax; what the HTML for a look is, how tags left open or crossed are
// balanced, and how a media file is named are decided here, once. The text itself is escaped by
// markup_plain.h.
namespace tolvek {

// The colour of a colour tag that names none, and of labels.
inline constexpr std::string_view kDefaultColour = "green";

// The looks a format's tag may have.
enum class HtmlStyle {
    Bold,
    Italic,
    Underline,
    Strike,
    Subscript,
    Superscript,
    Small,
    Big,
    Teletype,
    Quotation,    // a quoted block
    Label,        // a grammatical or usage label ("n.", "разг."): green italics
    Stress,       // a stressed vowel: red
    Example,      // grey
    Comment,      // no look of its own: its text among the rest
    Translation,  // a direct translation: bold
    Reference,    // a reference to another headword: no look of its own yet, its text
};

// Whether two tag names are the same. The few letters of a name are compared here rather than
// by a call each: a card's tags are looked up and closed by the million.
inline bool SameTagName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The row of a format's table of tags for the tag `name`, or nullptr when the table has none:
// each row has a `name`.
template <typename Row, std::size_t N>
const Row* TagRowNamed(const Row (&rows)[N], std::string_view name) {
    for (const Row& row : rows)
        if (SameTagName(row.name, name)) return &row;
    return nullptr;
}

// The HTML that opens a look and the HTML that closes it.
struct HtmlLook {
    std::string open;
    std::string close;
};

// The looks of styles and of the common indents are made once: a dictionary opens them by the
// million.
const HtmlLook& StyleLook(HtmlStyle style);
// A font colour from a format's colour value (see HtmlColour); kDefaultColour when the value is
// empty or no colour.
HtmlLook ColourLook(std::string_view colour);
// A block indented by `em` em; a plain block for 0.
HtmlLook IndentLook(int em);
// The same for the indents a format's markup can name (0 to kMostSharedIndent em), made once.
inline constexpr int kMostSharedIndent = 9;
const HtmlLook& SharedIndentLook(int em);

// How many looks are open at most. A look opened deeper is counted, not written, and the close of
// its name ends it without a word: every close that crosses open looks writes them again, and a
// block edge all of them, so without a bound a made-up card of many thousand open tags would
// grow its HTML by their square. No dictionary nests its looks anywhere near this deep.
inline constexpr std::size_t kMostOpenLooks = 32;

// The open tags of one definition being written to `out`. Every tag is closed: a close tag of
// a look not open writes nothing, one that closes a look opened before others closes those
// too and opens them again after it (so "[b]a[i]b[/b]c[/i]" shows "c" in italics, not bold),
// and Finish closes what is left.
class HtmlWriter {
  public:
    explicit HtmlWriter(std::string& out) : out_(out) {}

    std::string& Out() { return out_; }
    // Writes the look's open and keeps it open under `name`, the format's tag.
    void Open(std::string_view name, const HtmlLook& look);
    // The same for a look that outlives the writer (a style's, a shared indent's): it is kept
    // by reference instead of copied.
    void OpenLasting(std::string_view name, const HtmlLook& look);
    void Open(std::string_view name, HtmlStyle style) { OpenLasting(name, StyleLook(style)); }
    // Closes the innermost look open under `name`; false when none is.
    bool Close(std::string_view name);
    // Closes every look open, innermost first, and forgets them.
    void Finish();
    // Closes every open look but keeps them, for a block edge; Resume opens them again.
    void Suspend();
    void Resume();
    bool AnyOpen() const { return depth_ != 0; }

  private:
    struct Open_ {
        std::string name;
        const HtmlLook* lasting = nullptr;  // the look, when it outlives the writer
        HtmlLook own;                       // else a copy of it
        const HtmlLook& look() const { return lasting != nullptr ? *lasting : own; }
    };
    Open_& Slot(std::string_view name, const HtmlLook& look);
    // Whether a look of `name` is opened past kMostOpenLooks; counts it when it is.
    bool KeptUnwritten(std::string_view name);
    std::string& out_;
    // The looks open are open_[0, depth_): the slots above keep their room for the next.
    std::vector<Open_> open_;
    std::size_t depth_ = 0;
    // The looks opened past kMostOpenLooks, by name: at most the few names a format's table has.
    std::vector<std::pair<std::string, std::size_t>> unwritten_;
};

// The compile's media reference, "<5>" name "</5>", for a file a format names; the multimedia
// pass reads the name back raw by the pairing rule of media_markup.h. A name that rule would not
// give back, or that is markup or breaks the line (empty, or holding "<", ">" or a line end), is
// appended as plain text instead, and the result is false.
bool AppendMediaReference(std::string_view name, std::string& out);

// A reference to another headword, with the look of one: the text escaped in the Reference
// look (DSL's "<<word>>" and "[ref]", and the like of any format).
void AppendReference(std::string_view text, std::string& out);

}  // namespace tolvek
