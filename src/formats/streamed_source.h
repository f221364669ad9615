#pragma once

#include <memory>
#include <string>

#include "formats/byte_stream.h"
#include "formats/format_source.h"
#include "formats/markup_byte_source.h"

namespace tolvek {

// A dictionary that is one text file read from start to end (plain or gzip-compressed, so a
// .dsl.dz too) by a reader that gives its entries and what it skipped one at a time. The
// notices of the first reading are kept for the log; later readings meet the same ones.
class StreamedSource : public FormatSource {
  public:
    explicit StreamedSource(std::string utf8Path);
    ~StreamedSource() override;

  protected:
    // What the reader gave.
    enum class Got { Entry, Notice, End, Failed };

    // Builds the reader over `bytes`, the file from its first byte; `head` holds up to 64 KiB of
    // them for a reader that tells the encoding from them. False after Fail().
    virtual bool StartReading(MarkupByteSource& bytes, std::string_view head) = 0;
    // The reader's next step into the arguments; Failed after Fail().
    virtual Got Advance(std::string& word, std::string& definition, SourceNotice& notice) = 0;
    // Drops the reader before its bytes go.
    virtual void StopReading() = 0;

    const std::string& Path() const { return path_; }

  private:
    class Bytes;

    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override;
    bool ReadEntry() override;
    bool StreamFailed();

    std::string path_;
    ByteStream stream_;
    std::unique_ptr<Bytes> bytes_;
    bool opened_ = false;
    bool pending_ = false;
    bool ended_ = false;
    std::string word_, definition_;
};

}  // namespace tolvek
