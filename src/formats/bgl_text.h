#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tolvek {

class AnsiDecoder;

// How a Babylon glossary's text is encoded: headwords in the source language's code page,
// definitions in the target's (each may switch with <charset c=…> tags), or everything in
// UTF-8 when the glossary says so. 0 stands for UTF-8.
struct BglEncodings {
    int source = 1252;
    int target = 1252;
};

// A glossary's headwords and definitions as UTF-8 and one line of HTML.
class BglText {
  public:
    explicit BglText(BglEncodings encodings);
    ~BglText();
    BglText(const BglText&) = delete;
    BglText& operator=(const BglText&) = delete;

    const BglEncodings& Encodings() const { return encodings_; }
    // A headword or an alternate: "$1$" indexes, tags and control characters gone, character
    // references resolved, on one line. An alternate also loses the "/" before its words.
    std::string Headword(std::string_view bytes, bool alternate);
    // A definition: its text in its charsets, then the fields after its 0x14 mark (the part of
    // speech, a title, transcriptions) before it, as Babylon shows them; pictures as the
    // compile's media references.
    void AppendDefinition(std::string_view bytes, std::string& out);
    // Text in one code page (0: UTF-8).
    std::string Decode(std::string_view bytes, int codePage);

  private:
    void AppendDecoded(std::string_view bytes, int codePage, std::string& out);
    // Text with <charset c=…> parts, `codePage` outside them.
    void AppendCharsets(std::string_view bytes, int codePage, std::string& out);

    BglEncodings encodings_;
    std::map<int, std::unique_ptr<AnsiDecoder>> decoders_;
    // A definition's steps, kept from one to the next.
    std::string html_, withMedia_;
};

}  // namespace tolvek
