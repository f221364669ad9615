#pragma once

#include <deque>
#include <memory>
#include <string>

#include "formats/byte_stream.h"
#include "formats/format_source.h"
#include "formats/text_decoder.h"

namespace tolvek {

// A Babylon glossary's source text (.gls), as Babylon's builder reads it: "### Name:value"
// header lines (the title, author and description become the properties), then entries of a
// headword line, whose "|" part its alternates (each an entry of its own), a definition line
// in HTML and an empty line. The text is in the encoding the user chose; a UTF-8 byte-order
// mark decides for UTF-8.
class GlsSource : public FormatSource {
  public:
    GlsSource(std::string utf8Path, TextDecoding decoding);
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return properties_; }

  private:
    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override { return queue_.empty(); }
    bool ReadEntry() override;
    // The next line without its line end; false at the end or after Fail().
    bool NextLine(std::string& line);
    // Queues the next entry's headwords and keeps its definition line; false after Fail().
    bool Refill();
    void Header(const std::string& line);

    std::string path_;
    TextDecoding decoding_;
    std::unique_ptr<TextDecoder> decoder_;
    ByteStream stream_;
    FoundProperties properties_;
    bool firstLine_ = true;
    std::deque<std::string> queue_;
    std::string definitionLine_;
    std::string line_;
};

}  // namespace tolvek
