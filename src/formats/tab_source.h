#pragma once

#include <string>

#include "formats/byte_stream.h"
#include "formats/format_source.h"
#include "formats/text_decoder.h"

namespace tolvek {

// A tab-separated dictionary (.tab, .tsv): one entry a line, the word, a TAB, the definition,
// in which \n stands for a line break, \t for a TAB and \\ for a backslash, as in StarDict's
// tab files. The definition is plain text. Empty lines are skipped; a line without a TAB is a
// word without a definition. The text is in the encoding the user chose (a UTF-8 byte-order
// mark decides for UTF-8).
class TabSource : public FormatSource {
  public:
    TabSource(std::string utf8Path, TextDecoding decoding);
    SourceDescription Description() const override;

  private:
    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override;
    bool ReadEntry() override;
    // Skips empty lines; false at the end.
    bool SkipEmptyLines();

    std::string path_;
    TextDecoding decoding_;
    std::unique_ptr<TextDecoder> decoder_;
    ByteStream stream_;
    std::string line_;
    std::string unescaped_;
    bool havePending_ = false;  // line_ holds the next entry's line
    long long lineNumber_ = 0;
};

}  // namespace tolvek
