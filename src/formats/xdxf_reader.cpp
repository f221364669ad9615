#include "formats/xdxf_reader.h"

#include <algorithm>
#include <vector>

#include "formats/dsl_text_decoder.h"
#include "formats/markup_entities.h"
#include "formats/markup_plain.h"
#include "formats/markup_tag.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// No tag, comment or stretch of text is longer than this in a dictionary; a file that has one
// is not XML, and the reader stops rather than hold it.
constexpr std::size_t kLongestToken = 64 * 1024 * 1024;
constexpr std::size_t kLongestTag = 64 * 1024;

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Text with its references resolved to characters, for values that are not HTML: keys, the
// name, the description. An '&' that starts no reference stays as it is.
void AppendResolved(std::string_view raw, std::string& out) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char32_t cp = 0;
        std::size_t length = 0;
        if (raw[i] == '&' && ReadCharacterReference(raw, i, cp, length)) {
            AppendCodePoint(cp, out);
            i += length - 1;
        } else {
            out.push_back(raw[i]);
        }
    }
}

bool EndsWithBreak(std::string_view html) {
    return html.size() >= 4 && html.substr(html.size() - 4) == "<br>";
}

// The start of a tag for a message: up to its '>' or 40 bytes, cut at a character's start.
std::string TagQuote(std::string_view text) {
    std::size_t end = text.find('>');
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (end > 40) {
        end = 40;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    return std::string(text.substr(0, end));
}

// Blanks and line ends run together as one blank, none at either end.
std::string Folded(std::string_view text) {
    std::string folded;
    bool blank = false;
    for (const char c : text) {
        if (IsXmlSpace(c)) {
            blank = !folded.empty();
            continue;
        }
        if (blank) folded.push_back(' ');
        blank = false;
        folded.push_back(c);
    }
    return folded;
}

}  // namespace

class XdxfReader::Impl {
  public:
    // `fragment`: one article wrapped by XdxfArticleToHtml, whose keys are not required.
    Impl(MarkupByteSource& bytes, bool fragment) : bytes_(bytes), fragment_(fragment) {}

    Step Next(XdxfEntry& entry, XdxfProblem& problem);
    const XdxfInfo& ReadInfo();

  private:
    struct Key {
        std::string word;
        std::string shownHtml;
        bool optional = false;
        long long line = 0;
    };
    struct Item {
        bool isProblem = false;
        XdxfEntry entry;
        XdxfProblem problem;
    };

    // Token level.
    bool Fill();                                    // false at the end of the bytes
    std::size_t Find(std::string_view terminator);  // from pos_, reading on; npos at the end
    void Consume(std::size_t length);
    bool Token();  // handles the next token; false at the end or after a fatal problem
    void Fatal(SourceFailure::Problem what, std::string detail = {}, std::string expected = {});
    void Problem(NoticeKind kind, long long line, std::uint64_t offset);

    // Element level.
    void Start(const MarkupTag& tag);
    void End(const std::string& name);
    void Text(std::string_view raw, bool cdata);
    void BodyText(std::string_view raw, bool cdata);
    void Emit(std::string_view html);  // body HTML, after any blank held back
    void EndArticle();

    MarkupByteSource& bytes_;
    bool fragment_;
    std::unique_ptr<DslTextDecoder> decoder_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool eof_ = false;
    bool started_ = false;  // the first bytes seen (byte-order mark)
    std::uint64_t offset_ = 0;
    long long line_ = 1;
    bool stopped_ = false;

    XdxfInfo info_;
    std::deque<Item> items_;
    std::vector<std::string> stack_;
    std::vector<std::string> closers_;  // the HTML that ends each open element in an article
    bool sawRoot_ = false;
    bool rootClosed_ = false;
    bool logicalDefault_ = false;

    std::string* metaTarget_ = nullptr;
    std::size_t metaDepth_ = 0;
    std::string author_;

    bool inArticle_ = false;
    std::size_t articleDepth_ = 0;
    long long articleLine_ = 0;
    std::uint64_t articleOffset_ = 0;
    bool logical_ = false;
    std::vector<Key> keys_;
    bool inKey_ = false;
    std::size_t keyDepth_ = 0;
    int optDepth_ = 0;
    std::string body_;
    std::string heldBlank_;  // whitespace not yet written: it may end the article
    bool bodyStarted_ = false;
    int defDepth_ = 0;
    bool capturingMedia_ = false;
    std::string media_;
};

bool XdxfReader::Impl::Fill() {
    if (eof_) return false;
    std::vector<char> piece(kPiece);
    const std::size_t got = bytes_.Read(piece.data(), piece.size());
    if (pos_ > kPiece) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    std::string_view bytes(piece.data(), got);
    if (!started_ && got > 0) {
        started_ = true;
        DslEncoding encoding = DslEncoding::Utf8;
        std::size_t bom = 0;
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            bom = 3;
        } else if (bytes.substr(0, 2) == "\xFF\xFE") {
            encoding = DslEncoding::Utf16Le;
            bom = 2;
        } else if (bytes.substr(0, 2) == "\xFE\xFF") {
            encoding = DslEncoding::Utf16Be;
            bom = 2;
        }
        decoder_ = std::make_unique<DslTextDecoder>(encoding, 0, bom);
        bytes.remove_prefix(bom);
        offset_ = bom;
    }
    if (got == 0) {
        eof_ = true;
        if (decoder_) decoder_->Finish(buf_);
        return false;
    }
    decoder_->Append(bytes, buf_);
    return true;
}

std::size_t XdxfReader::Impl::Find(std::string_view terminator) {
    std::size_t from = pos_;
    for (;;) {
        const std::size_t found = buf_.find(terminator, from);
        if (found != std::string::npos) return found;
        if (buf_.size() - pos_ > kLongestToken) return std::string::npos;
        const std::size_t searched = buf_.size() - pos_;
        if (!Fill()) {
            const std::size_t last = buf_.find(terminator, pos_);
            return last;
        }
        from = pos_ + (searched >= terminator.size() ? searched - terminator.size() + 1 : 0);
    }
}

void XdxfReader::Impl::Consume(std::size_t length) {
    for (std::size_t i = pos_; i < pos_ + length; ++i)
        if (buf_[i] == '\n') ++line_;
    pos_ += length;
    offset_ += length;
}

void XdxfReader::Impl::Problem(NoticeKind kind, long long line, std::uint64_t offset) {
    Item item;
    item.isProblem = true;
    item.problem = {false, line, offset, kind, {}, {}, {}};
    items_.push_back(std::move(item));
}

void XdxfReader::Impl::Fatal(SourceFailure::Problem what, std::string detail,
                             std::string expected) {
    Item item;
    item.isProblem = true;
    item.problem = {true, line_, offset_, {}, what, std::move(detail), std::move(expected)};
    items_.push_back(std::move(item));
    stopped_ = true;
}

bool XdxfReader::Impl::Token() {
    if (stopped_) return false;
    while (pos_ >= buf_.size()) {
        if (!Fill() && pos_ >= buf_.size()) {
            if (!sawRoot_)
                Fatal(SourceFailure::Problem::XmlNoXdxf);
            else if (!stack_.empty())
                Fatal(SourceFailure::Problem::XmlUnclosed, stack_.back());
            stopped_ = true;
            return false;
        }
    }
    if (buf_[pos_] != '<') {
        std::size_t end = Find("<");
        if (end == std::string::npos) {
            if (!eof_) {
                Fatal(SourceFailure::Problem::XmlTextTooLong);
                return false;
            }
            end = buf_.size();
        }
        Text(std::string_view(buf_).substr(pos_, end - pos_), false);
        Consume(end - pos_);
        return true;
    }
    // The kind of markup shows in its first few bytes.
    while (buf_.size() - pos_ < 9 && Fill()) {
    }
    const std::string_view head = std::string_view(buf_).substr(pos_, 9);
    auto skipTo = [&](std::string_view terminator, const char* what) {
        const std::size_t end = Find(terminator);
        if (end == std::string::npos) {
            Fatal(SourceFailure::Problem::XmlEndsInside, what);
            return false;
        }
        return true;
    };
    if (head.substr(0, 4) == "<!--") {
        if (!skipTo("-->", "<!--")) return false;
        Consume(Find("-->") + 3 - pos_);
        return true;
    }
    if (head == "<![CDATA[") {
        if (!skipTo("]]>", "<![CDATA[")) return false;
        const std::size_t end = Find("]]>");
        Text(std::string_view(buf_).substr(pos_ + 9, end - pos_ - 9), true);
        Consume(end + 3 - pos_);
        return true;
    }
    if (head.substr(0, 2) == "<?") {
        if (!skipTo("?>", "<?")) return false;
        Consume(Find("?>") + 2 - pos_);
        return true;
    }
    if (head.substr(0, 2) == "<!") {
        // <!DOCTYPE …>, perhaps with declarations in brackets.
        if (!skipTo(">", "<!")) return false;
        std::size_t end = Find(">");
        const std::size_t bracket = buf_.find('[', pos_);
        if (bracket != std::string::npos && bracket < end) {
            const std::size_t close = Find("]>");
            if (close == std::string::npos) {
                Fatal(SourceFailure::Problem::XmlEndsInside, "<!DOCTYPE");
                return false;
            }
            end = close + 1;
        }
        Consume(end + 1 - pos_);
        return true;
    }
    // A tag: read on until it is whole (a '>' may stand in a quoted value).
    if (Find(">") == std::string::npos) {
        Fatal(SourceFailure::Problem::XmlEndsInTag, TagQuote(std::string_view(buf_).substr(pos_)));
        return false;
    }
    MarkupTag tag;
    std::size_t length = 0;
    for (;;) {
        length = ReadMarkupTag(buf_, pos_, tag);
        if (length != 0) break;
        if (buf_.size() - pos_ > kLongestTag || !Fill()) {
            Fatal(SourceFailure::Problem::XmlTagNotParsed,
                  TagQuote(std::string_view(buf_).substr(pos_)));
            return false;
        }
    }
    if (tag.closing) {
        if (stack_.empty()) {
            Fatal(SourceFailure::Problem::XmlStrayClose, tag.name);
            return false;
        }
        if (stack_.back() != tag.name) {
            Fatal(SourceFailure::Problem::XmlWrongClose, tag.name, stack_.back());
            return false;
        }
        End(tag.name);
        stack_.pop_back();
    } else {
        if (!sawRoot_) {
            sawRoot_ = true;
            if (tag.name != "xdxf") {
                Fatal(SourceFailure::Problem::XmlOtherRoot, tag.name);
                return false;
            }
        } else if (stack_.empty()) {
            Fatal(SourceFailure::Problem::XmlSecondRoot, tag.name);
            return false;
        }
        stack_.push_back(tag.name);
        Start(tag);
        if (tag.selfClosing) {
            End(tag.name);
            stack_.pop_back();
        }
    }
    Consume(length);
    return true;
}

void XdxfReader::Impl::Start(const MarkupTag& tag) {
    const std::string& name = tag.name;
    const std::size_t depth = stack_.size();
    if (depth == 1) {
        if (const std::string* v = tag.Attribute("lang_from")) info_.langFrom = *v;
        if (const std::string* v = tag.Attribute("lang_to")) info_.langTo = *v;
        const std::string* format = tag.Attribute("format");
        logicalDefault_ = format && *format == "logical";
        return;
    }
    if (!inArticle_) {
        if (name == "ar") {
            inArticle_ = true;
            articleDepth_ = depth;
            articleLine_ = line_;
            articleOffset_ = offset_;
            const std::string* f = tag.Attribute("f");
            logical_ = f ? *f == "l" : logicalDefault_;
            keys_.clear();
            body_.clear();
            heldBlank_.clear();
            bodyStarted_ = false;
            defDepth_ = 0;
            closers_.clear();
            return;
        }
        if (metaTarget_) {
            if (name == "br") metaTarget_->push_back('\n');
            return;
        }
        if (name == "full_title" || name == "full_name")
            metaTarget_ = &info_.fullName;
        else if (name == "title")
            metaTarget_ = &info_.title;
        else if (name == "description")
            metaTarget_ = &info_.description;
        else if (name == "author" || name == "publisher")
            metaTarget_ = &author_;
        if (metaTarget_) {
            metaTarget_->clear();
            metaDepth_ = depth;
        }
        return;
    }
    if (inKey_) {
        if (name == "opt") {
            ++optDepth_;
            keys_.back().optional = true;
        } else if (name == "sub" || name == "sup") {
            keys_.back().shownHtml += "<" + name + ">";
        }
        return;
    }
    if (name == "k" && depth == articleDepth_ + 1) {
        inKey_ = true;
        keyDepth_ = depth;
        optDepth_ = 0;
        keys_.push_back({});
        keys_.back().line = line_;
        closers_.emplace_back();
        return;
    }
    std::string open;
    std::string close;
    if (name == "b" || name == "i" || name == "u" || name == "sub" || name == "sup" ||
        name == "big" || name == "small" || name == "tt" || name == "blockquote") {
        open = "<" + name + ">";
        close = "</" + name + ">";
    } else if (name == "c") {
        const std::string* c = tag.Attribute("c");
        std::string colour = c ? HtmlColour(*c) : std::string();
        // Older files write the hex digits without their '#'.
        if (colour.empty() && c && c->size() == 6) colour = HtmlColour("#" + *c);
        if (colour.empty()) colour = "green";
        open = "<font color='" + colour + "'>";
        close = "</font>";
    } else if (name == "br") {
        open = "<br>";
    } else if (name == "abbr" || name == "abr") {
        open = "<i><font color='green'>";
        close = "</font></i>";
    } else if (name == "dtrn") {
        open = "<b>";
        close = "</b>";
    } else if (name == "ex") {
        open = "<font color='gray'>";
        close = "</font>";
    } else if (name == "rref") {
        const std::string* location = tag.Attribute("lctn");
        if (location && !Trimmed(*location).empty()) {
            AppendMediaReference(Trimmed(*location), open);
        } else {
            capturingMedia_ = true;
            media_.clear();
        }
    } else if (name == "def" && logical_) {
        ++defDepth_;
        open = defDepth_ > 1 ? "<div style='margin-left:1em'>" : "<div>";
        close = "</div>";
    }
    if (!open.empty()) {
        if (name == "br" || name == "rref") {
            Emit(open);
            bodyStarted_ = true;
        } else if (name == "def" || name == "blockquote") {
            heldBlank_.clear();
            body_ += open;
        } else {
            Emit(open);
        }
    }
    closers_.push_back(close);
}

void XdxfReader::Impl::End(const std::string& name) {
    const std::size_t depth = stack_.size();
    if (depth == 1) {
        rootClosed_ = true;
        return;
    }
    if (!inArticle_) {
        if (metaTarget_ && depth == metaDepth_) {
            *metaTarget_ = Trimmed(*metaTarget_);
            if (metaTarget_ == &author_ && !author_.empty())
                info_.authors += (info_.authors.empty() ? "" : ", ") + author_;
            metaTarget_ = nullptr;
        }
        return;
    }
    if (depth == articleDepth_) {
        EndArticle();
        return;
    }
    if (inKey_) {
        if (depth == keyDepth_) {
            inKey_ = false;
            Key& key = keys_.back();
            key.word = Folded(key.word);
            key.shownHtml = Folded(key.shownHtml);
            if (key.word.empty()) keys_.pop_back();
            closers_.pop_back();
        } else if (name == "opt") {
            --optDepth_;
        } else if (name == "sub" || name == "sup") {
            keys_.back().shownHtml += "</" + name + ">";
        }
        return;
    }
    if (name == "rref" && capturingMedia_) {
        capturingMedia_ = false;
        std::string reference;
        AppendMediaReference(Trimmed(media_), reference);
        Emit(reference);
        bodyStarted_ = true;
    }
    if (name == "def" && logical_) --defDepth_;
    if (!closers_.empty()) {
        if (name == "def" || name == "blockquote") heldBlank_.clear();
        body_ += closers_.back();
        closers_.pop_back();
    }
}

void XdxfReader::Impl::Text(std::string_view raw, bool cdata) {
    if (!sawRoot_ || rootClosed_) return;
    if (!inArticle_) {
        if (metaTarget_) {
            if (cdata)
                metaTarget_->append(raw);
            else
                AppendResolved(raw, *metaTarget_);
        }
        return;
    }
    if (inKey_) {
        Key& key = keys_.back();
        std::string text;
        if (cdata)
            text.assign(raw);
        else
            AppendResolved(raw, text);
        if (optDepth_ == 0) key.word += text;
        AppendEscapedHtml(text, key.shownHtml);
        return;
    }
    if (capturingMedia_) {
        if (cdata)
            media_.append(raw);
        else
            AppendResolved(raw, media_);
        return;
    }
    BodyText(raw, cdata);
}

void XdxfReader::Impl::Emit(std::string_view html) {
    if (bodyStarted_ && !heldBlank_.empty()) {
        if (logical_)
            body_.push_back(' ');
        else
            AppendPlainTextAsHtml(heldBlank_, body_, false);
    }
    heldBlank_.clear();
    body_.append(html);
}

void XdxfReader::Impl::BodyText(std::string_view raw, bool cdata) {
    // Blanks at the start of the article are dropped; blanks at its end are held back until
    // more of the article follows them.
    std::size_t end = raw.size();
    while (end > 0 && IsXmlSpace(raw[end - 1]))
        --end;
    const std::string_view trailing = raw.substr(end);
    raw = raw.substr(0, end);
    if (!raw.empty()) {
        std::size_t start = 0;
        if (!bodyStarted_) {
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
                const bool atLineStart =
                    html.empty() ? !bodyStarted_ || EndsWithBreak(body_) : EndsWithBreak(html);
                AppendPlainTextAsHtml(run, html, atLineStart);
            }
        };
        if (cdata) {
            appendRun(raw);
        } else {
            std::size_t runStart = 0;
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
                i += length - 1;
                runStart = i + 1;
            }
            appendRun(raw.substr(runStart));
        }
        Emit(html);
        bodyStarted_ = true;
    }
    if (bodyStarted_) heldBlank_.append(trailing);
}

void XdxfReader::Impl::EndArticle() {
    inArticle_ = false;
    while (!closers_.empty()) {
        body_ += closers_.back();
        closers_.pop_back();
    }
    if (keys_.empty() && !fragment_) {
        Problem(NoticeKind::XdxfArticleWithoutKey, articleLine_, articleOffset_);
        return;
    }
    std::string definition;
    bool showKeys = keys_.size() > 1;
    for (const auto& key : keys_)
        showKeys = showKeys || key.optional;
    if (showKeys) {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            definition += (i ? ", <b>" : "<b>") + keys_[i].shownHtml + "</b>";
        definition += "<br>";
    }
    definition += body_;
    if (keys_.empty()) keys_.push_back({});  // a fragment's article: one entry, no word
    for (auto& key : keys_) {
        Item item;
        item.entry = {std::move(key.word), definition, key.line};
        items_.push_back(std::move(item));
    }
    keys_.clear();
    body_.clear();
}

const XdxfInfo& XdxfReader::Impl::ReadInfo() {
    while (!inArticle_ && items_.empty() && Token()) {
    }
    return info_;
}

XdxfReader::Step XdxfReader::Impl::Next(XdxfEntry& entry, XdxfProblem& problem) {
    while (items_.empty()) {
        if (!Token() && items_.empty()) return Step::End;
    }
    Item item = std::move(items_.front());
    items_.pop_front();
    if (item.isProblem) {
        problem = std::move(item.problem);
        return Step::Problem;
    }
    entry = std::move(item.entry);
    return Step::Entry;
}

XdxfReader::XdxfReader(MarkupByteSource& bytes) : impl_(std::make_unique<Impl>(bytes, false)) {}
XdxfReader::~XdxfReader() = default;

XdxfReader::Step XdxfReader::Next(XdxfEntry& entry, XdxfProblem& problem) {
    return impl_->Next(entry, problem);
}

const XdxfInfo& XdxfReader::ReadInfo() {
    return impl_->ReadInfo();
}

std::string XdxfArticleToHtml(std::string_view article) {
    class Text : public MarkupByteSource {
      public:
        explicit Text(std::string text) : text_(std::move(text)) {}
        std::size_t Read(char* buffer, std::size_t capacity) override {
            const std::size_t n = std::min(capacity, text_.size() - next_);
            text_.copy(buffer, n, next_);
            next_ += n;
            return n;
        }

      private:
        std::string text_;
        std::size_t next_ = 0;
    };
    std::string wrapped = "<xdxf><ar>";
    wrapped.append(article).append("</ar></xdxf>");
    Text bytes(std::move(wrapped));
    XdxfReader::Impl reader(bytes, true);
    // Well-formed, it is one article and nothing else; markup that closed the wrapping and
    // opened more is not, and neither is a problem.
    XdxfEntry entry;
    XdxfProblem problem;
    std::string definition;
    int entries = 0;
    bool wellFormed = true;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == XdxfReader::Step::End) break;
        if (step == XdxfReader::Step::Problem) wellFormed = false;
        if (step == XdxfReader::Step::Entry && ++entries == 1)
            definition = std::move(entry.definition);
    }
    if (wellFormed && entries == 1) return definition;
    return PlainTextToHtml(article);
}

}  // namespace tolvek
