/*
 * Turns a stream of bytes into XML tokens, one a call, with the decoded text in a sliding buffer.
 * Fill decodes pieces onto the end of buf_, Find looks ahead from pos_ and reads on as needed, and
 * Token tells what stands at pos_. A token's bytes are not consumed when it is returned: Next does
 * that on the following call, so the views and the tag given out stay good until then. The stack
 * of open names checks the nesting and gives tokens their depth. Malformed markup ends the
 * reading, and further calls give End.
 */
#include "formats/xml_tokenizer.h"

#include "formats/format_texts.h"

#include <vector>

namespace tolvek {
namespace {

// Also how far pos_ must get before Fill drops the consumed front of buf_, so that the rest is not
// moved down at every read.
constexpr std::size_t kPiece = 64 * 1024;
// No tag, comment or stretch of text is longer than this in a dictionary; a file that has one
// is not XML, and the reader stops rather than hold it.
constexpr std::size_t kLongestToken = 64 * 1024 * 1024;
constexpr std::size_t kLongestTag = 64 * 1024;

// The start of a tag for a message: up to its '>' or 40 bytes, cut at a character's start.
std::string TagQuote(std::string_view text) {
    std::size_t end = text.find('>');
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (end > 40) {
        end = 40;
        // A byte 10xxxxxx at the cut is inside a UTF-8 character, so the cut goes back to its
        // first byte: with a three-byte character at 39 to 41, 39 bytes are kept.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    return "«" + std::string(text.substr(0, end)) + "»";
}

}  // namespace

std::string_view WithoutXmlSpaceAround(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

XmlTokenizer::XmlTokenizer(MarkupByteSource& bytes) : bytes_(bytes) {}
XmlTokenizer::~XmlTokenizer() = default;

bool XmlTokenizer::Fill() {
    if (eof_) return false;
    std::vector<char> piece(kPiece);
    const std::size_t got = bytes_.Read(piece.data(), piece.size());
    // This shifts the indexes into buf_: a caller may keep a distance from pos_ across Fill, but
    // not a position or a view.
    if (pos_ > kPiece) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    std::string_view bytes(piece.data(), got);
    if (!started_ && got > 0) {
        started_ = true;
        const MarkedEncoding mark = SniffByteOrderMark(bytes);
        decoder_ = std::make_unique<TextDecoder>(mark.encoding, 0, mark.length);
        bytes.remove_prefix(mark.length);
        // The mark is dropped from the text but still counted: after a three-byte UTF-8 mark the
        // first token is at offset 3.
        offset_ = mark.length;
    }
    if (got == 0) {
        eof_ = true;
        // Finish may still add text, so callers look at buf_ once more after this false. An empty
        // source never made a decoder.
        if (decoder_) decoder_->Finish(buf_);
        return false;
    }
    decoder_->Append(bytes, buf_);
    return true;
}

std::size_t XmlTokenizer::Find(std::string_view terminator) {
    std::size_t from = pos_;
    for (;;) {
        const std::size_t found = buf_.find(terminator, from);
        if (found != std::string::npos) return found;
        // Here eof_ may still be false, by which Token tells a text that is too long from one that
        // ends with the file.
        if (buf_.size() - pos_ > kLongestToken) return std::string::npos;
        const std::size_t searched = buf_.size() - pos_;
        if (!Fill()) {
            const std::size_t last = buf_.find(terminator, pos_);
            return last;
        }
        // Goes back far enough for a terminator split between two pieces: with "-->" and 10 bytes
        // searched it resumes at pos_ + 8, looking at the last two again.
        from = pos_ + (searched >= terminator.size() ? searched - terminator.size() + 1 : 0);
    }
}

void XmlTokenizer::Consume(std::size_t length) {
    for (std::size_t i = pos_; i < pos_ + length; ++i)
        if (buf_[i] == '\n') ++line_;
    pos_ += length;
    offset_ += length;
}

// The faulty markup is not consumed, so Line() and Offset() stay at its start, or at the end of
// the text when an element was left open.
XmlTokenizer::Step XmlTokenizer::Malformed(std::string text) {
    problem_ = std::move(text);
    stopped_ = true;
    return Step::Malformed;
}

XmlTokenizer::Step XmlTokenizer::Next(XmlToken& token) {
    // Must come first: it moves line_ and offset_ past the last token, and the new token takes its
    // place from them.
    if (pendingConsume_ != 0) {
        Consume(pendingConsume_);
        pendingConsume_ = 0;
    }
    // The End of a "<e/>" needs no reading: tag_ still holds the tag, and the depth is taken
    // before the pop, so it equals the Start's. Its place is just past the tag: with "<e/>" at
    // offset 10, the Start has 10 and the End 14.
    if (endOfEmpty_) {
        endOfEmpty_ = false;
        token = {};
        token.kind = XmlToken::Kind::End;
        token.tag = &tag_;
        token.depth = open_.size();
        token.line = line_;
        token.offset = offset_;
        open_.pop_back();
        return Step::Token;
    }
    if (stopped_) return Step::End;
    for (;;) {
        // Passed-over markup comes back as an empty Text with bytes pending. Real text has at
        // least one byte and an empty CDATA section has its own kind, so neither is mistaken for
        // it.
        const Step step = Token(token);
        // Comments, declarations and the DOCTYPE give no token: read on.
        if (step != Step::Token || token.kind != XmlToken::Kind::Text || !token.text.empty() ||
            pendingConsume_ == 0)
            return step;
        Consume(pendingConsume_);
        pendingConsume_ = 0;
    }
}

XmlTokenizer::Step XmlTokenizer::Token(XmlToken& token) {
    token = {};
    token.line = line_;
    token.offset = offset_;
    token.depth = open_.size();
    // A loop, since a piece may decode to no text, such as one holding just a byte-order mark.
    while (pos_ >= buf_.size()) {
        if (!Fill() && pos_ >= buf_.size()) {
            stopped_ = true;
            if (!open_.empty()) return Malformed(formattext::XmlElementNotClosed(open_.back()));
            return Step::End;
        }
    }
    if (buf_[pos_] != '<') {
        std::size_t end = Find("<");
        if (end == std::string::npos) {
            if (!eof_) return Malformed(formattext::kXmlTextTooLong);
            end = buf_.size();
        }
        token.kind = XmlToken::Kind::Text;
        token.text = std::string_view(buf_).substr(pos_, end - pos_);
        pendingConsume_ = end - pos_;
        return Step::Token;
    }
    // The kind of markup shows in its first few bytes.
    while (buf_.size() - pos_ < 9 && Fill()) {
    }
    // Nine bytes is the length of "<![CDATA[", the longest opening told apart here. The view must
    // not be used after a Find, which may move the buffer.
    const std::string_view head = std::string_view(buf_).substr(pos_, 9);
    // Markup that gives no token: passed over as an empty text.
    const auto skipPast = [&](std::string_view terminator, const char* what) {
        const std::size_t end = Find(terminator);
        if (end == std::string::npos) return Malformed(formattext::XmlEndedInside(what));
        token.kind = XmlToken::Kind::Text;
        pendingConsume_ = end + terminator.size() - pos_;
        return Step::Token;
    };
    if (head.substr(0, 4) == "<!--") return skipPast("-->", formattext::kXmlComment);
    if (head == "<![CDATA[") {
        const std::size_t end = Find("]]>");
        if (end == std::string::npos) return Malformed(formattext::XmlEndedInside("«<![CDATA[»"));
        token.kind = XmlToken::Kind::CData;
        // With "<![CDATA[ab]]>" at 0, end is 11: the text is the 2 bytes from 9, and 14 bytes are
        // pending.
        token.text = std::string_view(buf_).substr(pos_ + 9, end - pos_ - 9);
        pendingConsume_ = end + 3 - pos_;
        return Step::Token;
    }
    if (head.substr(0, 2) == "<?") return skipPast("?>", "«<?»");
    if (head.substr(0, 2) == "<!") {
        // <!DOCTYPE …>, perhaps with declarations in brackets.
        std::size_t end = Find(">");
        if (end == std::string::npos) return Malformed(formattext::XmlEndedInside("«<!»"));
        // In <!DOCTYPE a [<!ENTITY b "c">]> the first '>' belongs to the entity; the '[' before it
        // shows that, and the end is then taken from "]>".
        const std::size_t bracket = buf_.find('[', pos_);
        if (bracket != std::string::npos && bracket < end) {
            const std::size_t close = Find("]>");
            if (close == std::string::npos)
                return Malformed(formattext::XmlEndedInside("«<!DOCTYPE»"));
            end = close + 1;
        }
        token.kind = XmlToken::Kind::Text;
        pendingConsume_ = end + 1 - pos_;
        return Step::Token;
    }
    // A tag: read on until it is whole (a '>' may stand in a quoted value).
    if (Find(">") == std::string::npos)
        return Malformed(
            formattext::XmlEndedInsideTag(TagQuote(std::string_view(buf_).substr(pos_))));
    std::size_t length = 0;
    for (;;) {
        // Zero is taken as a tag not yet whole: in <a b="x>y"> the '>' found above is the quoted
        // one. After each Fill the tag is read again from its start.
        length = ReadMarkupTag(buf_, pos_, tag_);
        if (length != 0) break;
        if (buf_.size() - pos_ > kLongestTag || !Fill())
            return Malformed(
                formattext::XmlTagNotRead(TagQuote(std::string_view(buf_).substr(pos_))));
    }
    token.tag = &tag_;
    if (tag_.closing) {
        if (open_.empty()) return Malformed(formattext::XmlCloseWithoutOpen(tag_.name));
        if (open_.back() != tag_.name)
            return Malformed(formattext::XmlCloseNotExpected(tag_.name, open_.back()));
        token.kind = XmlToken::Kind::End;
        // token.depth was set before this pop, so an End has its Start's depth: 1 for the root.
        open_.pop_back();
    } else {
        // The stack is empty both before the root and after it closes; sawRoot_ tells the two
        // apart.
        if (open_.empty() && sawRoot_) return Malformed(formattext::XmlSecondRoot(tag_.name));
        sawRoot_ = true;
        open_.push_back(tag_.name);
        token.kind = XmlToken::Kind::Start;
        token.depth = open_.size();
        endOfEmpty_ = tag_.selfClosing;
    }
    pendingConsume_ = length;
    return Step::Token;
}

}  // namespace tolvek
