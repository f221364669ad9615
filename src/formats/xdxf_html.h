#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/html_writer.h"
#include "formats/markup_tag.h"

// What an XDXF article (<ar>) shows, as one line of HTML, for the XDXF file's reader and for
// StarDict's 'x' articles alike. The elements as HTML:
//   <b> <i> <u> <sub> <sup> <big> <small> <tt> <blockquote>   as they are
//   <c c="colour">        <font color='colour'> (green when none is named)
//   <br/>                 <br>
//   <abbr> <abr>          a label: green italics
//   <dtrn>                bold, as the standard suggests for direct translations
//   <ex>                  grey; its <ex_orig> and <ex_tran> parted by " — "
//   <rref lctn="f"> or <rref>f</rref>   the media reference <5>f</5> (StarDict: <5>res/f</5>)
//   <def>                 in logical articles a block, nested ones indented
//   <kref> <iref> <tr> <co> <gr> <deftext> <etm> <sr> … and any other   their text
// In visual articles (the default, and f="v") line ends and spaces show as written; in logical
// ones (f="l") a line end is a blank and only <br/> breaks a line. Blanks and breaks before the
// body's first text (between the keys) show nothing.
namespace tolvek {

struct XdxfKey {
    std::string word;       // the text of <k> but its <opt> parts, blanks folded
    std::string shownHtml;  // the whole key as HTML
    bool optional = false;  // it has an <opt> part
    long long line = 0;
};

class XdxfArticleWriter {
  public:
    // `mediaFolder` goes before each media name: a StarDict article names its files from the
    // dictionary's res folder ("res/").
    explicit XdxfArticleWriter(std::string_view mediaFolder = {}) : mediaFolder_(mediaFolder) {}
    XdxfArticleWriter(const XdxfArticleWriter&) = delete;
    XdxfArticleWriter& operator=(const XdxfArticleWriter&) = delete;

    // A new article: its elements follow, `depth` 1 for the children of <ar>.
    void Begin(bool logical);
    void Start(const MarkupTag& tag, std::size_t depth, long long line);
    void End(std::string_view name, std::size_t depth);
    // Character data as written (references resolved here), or a CDATA section's.
    void Text(std::string_view raw, bool cdata);

    // At the article's end: its keys, each word once, in order.
    const std::vector<XdxfKey>& Keys() const { return keys_; }
    // The article's HTML: the keys in bold above the body where the headword alone would not
    // say them (several keys, an optional part, or a key that is not `headword` when one is
    // given), then the body, every tag closed.
    std::string Finish(const std::string* headword = nullptr);

  private:
    void BodyText(std::string_view raw, bool cdata);
    void Emit(std::string_view html);  // body HTML, after any blank held back
    void EndKey();
    void EmitMedia(std::string_view name);

    bool logical_ = false;
    std::vector<XdxfKey> keys_;
    bool inKey_ = false;
    int optDepth_ = 0;
    std::string body_;
    HtmlWriter writer_{body_};
    std::string heldBlank_;  // whitespace not yet written: it may end the article
    bool bodyStarted_ = false;
    int defDepth_ = 0;
    std::string mediaFolder_;
    bool capturingMedia_ = false;
    std::string media_;
    bool afterExampleOriginal_ = false;  // an <ex_orig> ended and no text followed yet
};

// One article's XDXF markup without the file around it, as StarDict's 'x' articles are, to one
// line of HTML by the same rules; `headword` is the entry's word, so a key that differs from it
// is shown; `mediaFolder` goes before each media name. Markup that is not well-formed gives the
// article as plain text, every character of it shown.
std::string XdxfArticleToHtml(std::string_view article, std::string_view headword = {},
                              std::string_view mediaFolder = {});

}  // namespace tolvek
