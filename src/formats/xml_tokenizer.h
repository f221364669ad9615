#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/markup_byte_source.h"
#include "formats/markup_tag.h"
#include "formats/text_decoder.h"

// An XML document's elements and text as it streams, for the formats written in XML (XDXF):
// tags, character data, CDATA; comments, processing instructions and the DOCTYPE are passed
// over. Only a stretch of the text is held. Our own, for the little these formats need: Debian
// packages no XML parser for mingw-w64.
//
// The bytes are UTF-8 or, by their byte-order mark, UTF-16; the document must be well-formed:
// each close tag closes the element open, one root element. What is not stops the reading.
namespace tolvek {

// XML's blanks: space, TAB, CR and LF.
constexpr bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
std::string_view WithoutXmlSpaceAround(std::string_view text);

struct XmlToken {
    enum class Kind {
        Text,   // character data as written: references not resolved
        CData,  // a CDATA section's content
        Start,  // an element's start tag (a "<e/>" gives a Start, then an End)
        End,    // its end
    } kind = Kind::Text;
    std::string_view text;           // Text, CData
    const MarkupTag* tag = nullptr;  // Start, End: the start tag, with its attributes
    std::size_t depth = 0;           // the elements open around the token; an element's own counted
    long long line = 0;              // where the token begins
    // Its byte, counted in the text as decoded (UTF-8, a bad sequence as the three bytes of
    // U+FFFD): in a well-formed UTF-8 file, the file's own offset.
    std::uint64_t offset = 0;
};

class XmlTokenizer {
  public:
    explicit XmlTokenizer(MarkupByteSource& bytes);
    ~XmlTokenizer();
    XmlTokenizer(const XmlTokenizer&) = delete;
    XmlTokenizer& operator=(const XmlTokenizer&) = delete;

    enum class Step { Token, End, Malformed };
    // The next token; its views stay valid until the next call. End after the last, Malformed
    // (with Problem() saying what, at Line() and Offset()) where the document stops being XML.
    Step Next(XmlToken& token);

    // After Malformed: what is wrong, in the log's language.
    const std::string& Problem() const { return problem_; }
    long long Line() const { return line_; }
    std::uint64_t Offset() const { return offset_; }
    // Whether a root element began.
    bool SawRoot() const { return sawRoot_; }

  private:
    bool Fill();                                    // false at the end of the bytes
    std::size_t Find(std::string_view terminator);  // from pos_, reading on; npos at the end
    void Consume(std::size_t length);
    Step Malformed(std::string text);
    Step Token(XmlToken& token);

    MarkupByteSource& bytes_;
    std::unique_ptr<TextDecoder> decoder_;
    std::string buf_;
    std::size_t pos_ = 0;
    std::size_t pendingConsume_ = 0;  // the last token's bytes, consumed at the next call
    bool eof_ = false;
    bool started_ = false;  // the first bytes seen (byte-order mark)
    bool stopped_ = false;
    std::uint64_t offset_ = 0;
    long long line_ = 1;
    bool sawRoot_ = false;
    std::vector<std::string> open_;  // the names of the elements open
    MarkupTag tag_;
    bool endOfEmpty_ = false;  // the End of a "<e/>" is due
    std::string problem_;
};

}  // namespace tolvek
