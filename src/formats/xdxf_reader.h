#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/markup_byte_source.h"
#include "formats/source_failure.h"
#include "formats/source_notice.h"

// An XDXF dictionary read as it streams: its name and description, then its articles, each
// key (<k>) of an article an entry with the article as one line of HTML. Only the article being
// read is held. The reader is our own, for XDXF's few elements: Debian packages no XML parser
// for mingw-w64, and these elements need no more than tags, character references, comments and
// CDATA.
//
// The article's elements as HTML:
//   <b> <i> <u> <sub> <sup> <big> <small> <tt> <blockquote>   as they are
//   <c c="colour">        <font color='colour'> (green when none is named)
//   <br/>                 <br>
//   <abbr> <abr>          a label: green italics
//   <dtrn>                bold, as the standard suggests for direct translations
//   <ex>                  grey
//   <rref lctn="f"> or <rref>f</rref>   the media reference <5>f</5>
//   <def>                 in logical articles a block, nested ones indented
//   <kref> <iref> <tr> <co> <gr> <deftext> <etm> <sr> … and any other   their text
// In visual articles (the default, and f="v") line ends and spaces show as written; in logical
// ones (format="logical", f="l") a line end is a blank and only <br/> breaks a line.
namespace tolvek {

struct XdxfInfo {
    std::string fullName;     // <full_title>, or the older <full_name>
    std::string title;        // <title>
    std::string authors;      // <author>s and <publisher>, ", " between
    std::string description;  // <description> as plain text, lines ended by LF
    std::string langFrom;     // <xdxf lang_from>
    std::string langTo;       // <xdxf lang_to>
};

struct XdxfEntry {
    std::string word;
    std::string definition;  // one line of HTML
    long long line = 0;      // the key's line
};

struct XdxfProblem {
    // Malformed XML ends the reading; an article without a key is skipped and reading goes on.
    bool fatal = false;
    long long line = 0;
    // Bytes from the file's start, counted in the text as read (UTF-8, a bad sequence as the
    // three bytes of U+FFFD): in a well-formed UTF-8 file, the file's own offset.
    std::uint64_t offset = 0;
    NoticeKind kind = NoticeKind::XdxfArticleWithoutKey;  // what was skipped, when not fatal
    // Fatal: what is wrong (an Xml… problem), and the element or text it is about.
    SourceFailure::Problem failure = SourceFailure::Problem::None;
    std::string detail;
    std::string expected;
};

class XdxfReader {
  public:
    explicit XdxfReader(MarkupByteSource& bytes);
    ~XdxfReader();
    XdxfReader(const XdxfReader&) = delete;
    XdxfReader& operator=(const XdxfReader&) = delete;

    enum class Step { Entry, Problem, End };
    // The next entry or problem in the file's order. After a fatal problem, End.
    Step Next(XdxfEntry& entry, XdxfProblem& problem);

    // Reads up to the first article, so that the name and description are known.
    const XdxfInfo& ReadInfo();

  private:
    friend std::string XdxfArticleToHtml(std::string_view article);
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// One article's XDXF markup without the file around it, as StarDict's 'x' articles are, to one
// line of HTML by the same rules. Its keys (<k>) are shown as a file's article shows them. Markup
// that is not well-formed gives the article as plain text, every character of it shown.
std::string XdxfArticleToHtml(std::string_view article);

}  // namespace tolvek
