/*
 * Turns the markup events of an article into one line of HTML. Start, End and Text feed the open
 * key, a media name or the body, while whitespace at the end of a piece of body text is held until
 * more content shows that it does not end the article. Begin must come before an article's events
 * and Finish after them; Finish hands out the body and empties it, but the keys stay readable
 * until the next Begin. A free function drives the same writer over a lone article string and
 * falls back to plain text when the markup does not parse.
 */
#include "formats/xdxf_html.h"

#include "formats/folded_blanks.h"

#include <algorithm>

#include "formats/markup_entities.h"
#include "formats/markup_plain.h"
#include "formats/xml_tokenizer.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

std::string Trimmed(std::string_view text) {
    return std::string(WithoutXmlSpaceAround(text));
}

// Blanks and line ends run together as one blank, none at either end.
std::string Folded(std::string_view text) {
    return FoldedBlanks(text, IsXmlSpace);
}

bool EndsWithBreak(std::string_view html) {
    return html.size() >= kHtmlLineBreak.size() &&
           html.substr(html.size() - kHtmlLineBreak.size()) == kHtmlLineBreak;
}

// What each element of an article becomes; elements not named have no look, only their text.
enum class XdxfTagKind { Look, Block, Colour, Break, Media, Definition };

struct XdxfTagRow {
    std::string_view name;
    XdxfTagKind kind;
    // Read for Look and Block rows alone; Start gives colours and definitions a look of their own.
    HtmlStyle style = HtmlStyle::Comment;
};

constexpr XdxfTagRow kXdxfTags[] = {
    {"b", XdxfTagKind::Look, HtmlStyle::Bold},
    {"i", XdxfTagKind::Look, HtmlStyle::Italic},
    {"u", XdxfTagKind::Look, HtmlStyle::Underline},
    {"sub", XdxfTagKind::Look, HtmlStyle::Subscript},
    {"sup", XdxfTagKind::Look, HtmlStyle::Superscript},
    {"big", XdxfTagKind::Look, HtmlStyle::Big},
    {"small", XdxfTagKind::Look, HtmlStyle::Small},
    {"tt", XdxfTagKind::Look, HtmlStyle::Teletype},
    {"abbr", XdxfTagKind::Look, HtmlStyle::Label},
    {"abr", XdxfTagKind::Look, HtmlStyle::Label},
    {"dtrn", XdxfTagKind::Look, HtmlStyle::Translation},
    {"ex", XdxfTagKind::Look, HtmlStyle::Example},
    {"blockquote", XdxfTagKind::Block, HtmlStyle::Quotation},
    {"c", XdxfTagKind::Colour},
    {"br", XdxfTagKind::Break},
    {"rref", XdxfTagKind::Media},
    {"def", XdxfTagKind::Definition},
};

const XdxfTagRow* XdxfTagNamed(std::string_view name) {
    return TagRowNamed(kXdxfTags, name);
}

// The looks a key keeps: "CO<sub>2</sub>".
HtmlStyle KeyStyle(std::string_view name) {
    // Callers have already checked for "sub" or "sup", so whatever is not "sub" is "sup".
    return name == "sub" ? HtmlStyle::Subscript : HtmlStyle::Superscript;
}

// A key's or a media name's text: references resolved, but in CDATA.
void AppendResolved(std::string_view raw, bool cdata, std::string& out) {
    // In CDATA an ampersand is an ordinary character, so resolving there would change the text.
    if (cdata)
        out.append(raw);
    else
        AppendWithReferencesResolved(raw, out);
}

}  // namespace

void XdxfArticleWriter::Begin(bool logical) {
    // Comes before body_ is cleared, because writer_ writes into body_: tags left open by an
    // earlier article must be closed into the old text, not the new.
    writer_.Finish();
    logical_ = logical;
    keys_.clear();
    inKey_ = false;
    optDepth_ = 0;
    body_.clear();
    heldBlank_.clear();
    bodyStarted_ = false;
    defDepth_ = 0;
    capturingMedia_ = false;
    afterExampleOriginal_ = false;
}

void XdxfArticleWriter::Start(const MarkupTag& tag, std::size_t depth, long long line) {
    const std::string& name = tag.name;
    // Inside a key other elements are ignored, though their text still reaches the key. The key is
    // not written through writer_, so its tags are added by hand here and in End.
    if (inKey_) {
        if (name == "opt") {
            ++optDepth_;
            keys_.back().optional = true;
        } else if (name == "sub" || name == "sup") {
            keys_.back().shownHtml += StyleLook(KeyStyle(name)).open;
        }
        return;
    }
    // Only a child of the article is a key; a deeper one has no row in the table and leaves just
    // its text in the body.
    if (name == "k" && depth == 1) {
        inKey_ = true;
        optDepth_ = 0;
        // The key is filled in place as its text arrives; EndKey removes it again if it proves
        // empty or repeated.
        keys_.push_back({});
        keys_.back().line = line;
        return;
    }
    // Whitespace alone between the two never reaches Emit, so the flag survives it. Emitting the
    // dash clears the flag, so a second translation gets no dash unless another original has
    // ended.
    if (name == "ex_tran" && afterExampleOriginal_) {
        // The example and its translation, which the standard shows apart.
        heldBlank_.clear();
        Emit(" — ");
    }
    const XdxfTagRow* const row = XdxfTagNamed(name);
    if (row == nullptr) return;
    switch (row->kind) {
        case XdxfTagKind::Look:
            // Emitting nothing still writes the held blank, which so lands before the opening tag
            // and not inside it.
            Emit({});
            writer_.Open(name, row->style);
            break;
        case XdxfTagKind::Colour: {
            // The value is tried as written first, so six characters that already name a colour
            // get no sign in front.
            const std::string* c = tag.Attribute("c");
            // Older files write the hex digits without their '#'.
            const bool bareHex =
                c && HtmlColour(*c).empty() && c->size() == 6 && !HtmlColour("#" + *c).empty();
            Emit({});
            writer_.Open(name, ColourLook(c == nullptr ? std::string() : bareHex ? "#" + *c : *c));
            break;
        }
        case XdxfTagKind::Block:
            heldBlank_.clear();
            writer_.Open(name, row->style);
            break;
        case XdxfTagKind::Definition:
            // Visual articles open nothing here, and End makes the same test, so that opening and
            // closing stay paired.
            if (!logical_) break;
            ++defDepth_;
            heldBlank_.clear();
            // The indent is relative to the enclosing definition: three nested ones ask for 0, 1
            // and 1.
            writer_.Open(name, IndentLook(defDepth_ > 1 ? 1 : 0));
            break;
        case XdxfTagKind::Break:
            // Breaks before the body's text (between the keys) would only be empty lines.
            if (!bodyStarted_) break;
            Emit(kHtmlLineBreak);
            break;
        case XdxfTagKind::Media: {
            const std::string* location = tag.Attribute("lctn");
            // A name in the attribute is emitted at once, and the element's own text then goes to
            // the body. Without one, the text is collected until the element ends.
            if (location && !Trimmed(*location).empty()) {
                EmitMedia(Trimmed(*location));
            } else {
                capturingMedia_ = true;
                media_.clear();
            }
            break;
        }
    }
}

void XdxfArticleWriter::EndKey() {
    inKey_ = false;
    XdxfKey& key = keys_.back();
    // Folding waits for the key's end, since a run of blanks can span several pieces of text: with
    // an optional "b" between "a " and " c", the word is "a c".
    key.word = Folded(key.word);
    key.shownHtml = Folded(key.shownHtml);
    // A word given twice is one entry.
    const bool repeated = std::any_of(keys_.begin(), keys_.end() - 1,
                                      [&](const XdxfKey& k) { return k.word == key.word; });
    // Compared after folding, so words that differ only in their runs of blanks count as one. The
    // reference `key` is dead once the element is popped.
    if (key.word.empty() || repeated) keys_.pop_back();
}

void XdxfArticleWriter::End(std::string_view name, std::size_t depth) {
    if (inKey_) {
        // The name need not be looked at: the first element to end at this depth after the key
        // began is the key itself.
        if (depth == 1) {
            EndKey();
        } else if (name == "opt") {
            --optDepth_;
        } else if (name == "sub" || name == "sup") {
            keys_.back().shownHtml += StyleLook(KeyStyle(name)).close;
        }
        return;
    }
    if (name == "rref" && capturingMedia_) {
        capturingMedia_ = false;
        EmitMedia(Trimmed(media_));
    }
    // A blank at the end of a block separates nothing, so it goes. After an inline element it
    // stays held and is written outside the closing tag.
    if (name == "def" || name == "blockquote") heldBlank_.clear();
    if (name == "def" && logical_) --defDepth_;
    const XdxfTagRow* const row = XdxfTagNamed(name);
    if (row != nullptr &&
        (row->kind == XdxfTagKind::Look || row->kind == XdxfTagKind::Colour ||
         row->kind == XdxfTagKind::Block || (row->kind == XdxfTagKind::Definition && logical_)))
        writer_.Close(name);
    if (name == "ex_orig") afterExampleOriginal_ = true;
}

void XdxfArticleWriter::EmitMedia(std::string_view name) {
    std::string reference;
    // An empty name stays empty, with no folder to make it one.
    AppendMediaReference(name.empty() ? std::string() : mediaFolder_ + std::string(name),
                         reference);
    Emit(reference);
    // Emit does not start the body by itself; a media reference counts as content, so blanks and
    // breaks after it are kept.
    bodyStarted_ = true;
}

void XdxfArticleWriter::Text(std::string_view raw, bool cdata) {
    if (inKey_) {
        XdxfKey& key = keys_.back();
        std::string text;
        AppendResolved(raw, cdata, text);
        // Optional text goes to the shown form alone: "colo", an optional "u" and "r" give the
        // word "color", shown as "colour".
        if (optDepth_ == 0) key.word += text;
        // The references are resolved by now, so the text must be escaped again before it can
        // stand in HTML.
        AppendEscapedHtml(text, key.shownHtml);
        return;
    }
    if (capturingMedia_) {
        AppendResolved(raw, cdata, media_);
        return;
    }
    BodyText(raw, cdata);
}

void XdxfArticleWriter::Emit(std::string_view html) {
    if (bodyStarted_ && !heldBlank_.empty()) {
        // The held whitespace may have come from several pieces of text. A logical article makes
        // one blank of it all; a visual one keeps its spaces and line ends.
        if (logical_)
            body_.push_back(' ');
        else
            AppendPlainTextAsHtml(heldBlank_, body_, false);
    }
    heldBlank_.clear();
    body_.append(html);
    // An empty string only flushes the blank before an inline tag, so it must not count as text
    // between an example and its translation.
    if (!html.empty()) afterExampleOriginal_ = false;
}

void XdxfArticleWriter::BodyText(std::string_view raw, bool cdata) {
    // Blanks at the start of the article are dropped; blanks at its end are held back until
    // more of the article follows them.
    std::size_t end = raw.size();
    // Cut from the raw text, before references are resolved, so whitespace written as a reference
    // counts as text and is never held back.
    while (end > 0 && IsXmlSpace(raw[end - 1]))
        --end;
    const std::string_view trailing = raw.substr(end);
    raw = raw.substr(0, end);
    if (!raw.empty()) {
        std::size_t start = 0;
        if (!bodyStarted_) {
            // What is left of `raw` ends in a character that is no blank, so this loop cannot use
            // it all up.
            while (start < raw.size() && IsXmlSpace(raw[start]))
                ++start;
            raw.remove_prefix(start);
            heldBlank_.clear();
        }
        std::string html;
        auto appendRun = [&](std::string_view run) {
            if (logical_) {
                std::string folded;
                bool blank = false;
                // Unlike Folded, this keeps one blank at either end, because a run may stop at a
                // reference in mid-sentence: the blanks around a written-out ampersand must
                // survive.
                for (const char c : run) {
                    if (IsXmlSpace(c)) {
                        blank = true;
                        continue;
                    }
                    if (blank) folded.push_back(' ');
                    blank = false;
                    folded.push_back(c);
                }
                if (blank) folded.push_back(' ');
                AppendEscapedHtml(folded, html);
            } else {
                // `html` holds only what this call has made. While it is empty, the article's
                // start or a break at the end of body_ decides whether a line begins here.
                const bool atLineStart =
                    html.empty() ? !bodyStarted_ || EndsWithBreak(body_) : EndsWithBreak(html);
                AppendPlainTextAsHtml(run, html, atLineStart);
            }
        };
        if (cdata) {
            appendRun(raw);
        } else {
            std::size_t runStart = 0;
            // Each reference splits the text into runs. A character reference is written as its
            // character, a named one is copied as it stands, and an ampersand that begins neither
            // stays in its run.
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] != '&') continue;
                char32_t cp = 0;
                std::size_t length = 0;
                if (ReadCharacterReference(raw, i, cp, length)) {
                    appendRun(raw.substr(runStart, i - runStart));
                    AppendCharacterAsHtml(cp, html);
                } else if (IsNamedReference(raw, i, length)) {
                    appendRun(raw.substr(runStart, i - runStart));
                    html.append(raw.substr(i, length));
                } else {
                    continue;
                }
                // The loop's own increment supplies the last step: a reference of length 5 at 3
                // leaves `i` at 7 and the next run starting at 8.
                i += length - 1;
                runStart = i + 1;
            }
            appendRun(raw.substr(runStart));
        }
        Emit(html);
        // Set only now, because appendRun above still had to know whether the article had any text
        // before this.
        bodyStarted_ = true;
    }
    // Appended, not assigned, since elements can split one stretch of whitespace over several
    // calls.
    if (bodyStarted_) heldBlank_.append(trailing);
}

std::string XdxfArticleWriter::Finish(const std::string* headword) {
    // Closes the open tags into body_, so it must run before body_ is read below.
    writer_.Finish();
    // A single key "run" is left out when the headword is "run" and shown when it is "ran". With
    // no headword, only a second key or an optional part brings the keys in.
    bool showKeys = keys_.size() > 1;
    for (const auto& key : keys_)
        showKeys = showKeys || key.optional || (headword != nullptr && key.word != *headword);
    std::string definition;
    if (showKeys) {
        const HtmlLook bold = StyleLook(HtmlStyle::Bold);
        for (std::size_t i = 0; i < keys_.size(); ++i)
            definition.append(i ? ", " : "")
                .append(bold.open)
                .append(keys_[i].shownHtml)
                .append(bold.close);
        definition += kHtmlLineBreak;
    }
    definition += body_;
    body_.clear();
    return definition;
}

std::string XdxfArticleToHtml(std::string_view article, std::string_view headword,
                              std::string_view mediaFolder) {
    class Text : public MarkupByteSource {
      public:
        explicit Text(std::string text) : text_(std::move(text)) {}
        std::size_t Read(char* buffer, std::size_t capacity) override {
            // `next_` never passes the size, so the copy starts at a valid position, and a call
            // after the last byte returns 0.
            const std::size_t n = std::min(capacity, text_.size() - next_);
            text_.copy(buffer, n, next_);
            next_ += n;
            return n;
        }

      private:
        std::string text_;
        std::size_t next_ = 0;
    };
    // XML needs a single root, and a lone article may hold several elements side by side. The
    // wrapper adds one level, which is why depths are passed on less one.
    std::string wrapped = "<ar>";
    wrapped.append(article).append("</ar>");
    Text bytes(std::move(wrapped));
    XmlTokenizer tokens(bytes);
    XdxfArticleWriter writer(mediaFolder);
    writer.Begin(false);
    // Well-formed, it is one article and nothing else; markup that closed the wrapping and
    // opened more is not.
    XmlToken token;
    XmlTokenizer::Step step;
    bool closed = false;
    while ((step = tokens.Next(token)) == XmlTokenizer::Step::Token) {
        if (token.depth == 0) continue;  // no text stands outside the wrapping
        switch (token.kind) {
            case XmlToken::Kind::Text:
            case XmlToken::Kind::CData:
                writer.Text(token.text, token.kind == XmlToken::Kind::CData);
                break;
            case XmlToken::Kind::Start:
                if (token.depth > 1) writer.Start(*token.tag, token.depth - 1, token.line);
                break;
            case XmlToken::Kind::End:
                if (token.depth > 1)
                    writer.End(token.tag->name, token.depth - 1);
                else
                    closed = true;
                break;
        }
    }
    // Whatever the writer gathered is dropped here, so a broken article is shown whole and not cut
    // at the error.
    if (step == XmlTokenizer::Step::Malformed || !closed) return PlainTextToHtml(article);
    const std::string word(headword);
    // An empty headword becomes null; compared as a word, it would differ from each key and bring
    // the keys in.
    return writer.Finish(headword.empty() ? nullptr : &word);
}

}  // namespace tolvek
