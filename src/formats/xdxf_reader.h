#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/markup_byte_source.h"
#include "formats/xdxf_html.h"

// An XDXF dictionary read as it streams: its name and description, then its articles, each
// key (<k>) of an article an entry with the article as one line of HTML (xdxf_html.h says what
// each element becomes). Only the article being read is held; the XML is read by
// xml_tokenizer.h.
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
    std::string text;  // in the log's language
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
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvek
