#pragma once

#include <memory>
#include <string>

#include "formats/byte_stream.h"
#include "formats/dsl_abbreviations.h"
#include "formats/dsl_card_reader.h"
#include "formats/dsl_lines.h"

// The files a DSL dictionary is made of besides its own: the files "#INCLUDE" names, its
// abbreviations (NAME_abrv.dsl) and its annotation (NAME.ann). Each is read in the encoding it
// shows itself, as the dictionary is.
namespace tolvek {

// A DSL file's lines, plain or dictzip'd, in the encoding its bytes show; `unstatedCodePage`
// for one that shows none.
class DslFileLines : public DslLineSource, private MarkupByteSource {
  public:
    bool Open(const std::string& utf8Path, int unstatedCodePage, std::string& reason);
    bool NextLine(std::string& line) override { return lines_ && lines_->NextLine(line); }
    void TakeBadPlaces(std::vector<std::size_t>& places) override {
        if (lines_)
            lines_->TakeBadPlaces(places);
        else
            places.clear();
    }
    std::uint64_t BadNotPlaced() const override { return lines_ ? lines_->BadNotPlaced() : 0; }

  private:
    std::size_t Read(char* buffer, std::size_t capacity) override;

    ByteStream stream_;
    std::string head_;
    std::size_t at_ = 0;
    std::unique_ptr<DslDecodedLines> lines_;
};

// "#INCLUDE"'s files: relative to the file that names them, and only inside the dictionary's
// folder, as its media are (an include of any other file would put that file's text into the
// compiled dictionary).
class DslIncludedFiles : public DslIncludes {
  public:
    DslIncludedFiles(std::string dictionaryUtf8Path, int unstatedCodePage)
        : dictionary_(std::move(dictionaryUtf8Path)), codePage_(unstatedCodePage) {}
    Opened Open(const std::string& from, const std::string& name) override;
    std::string MainIdentity() override;

  private:
    std::string dictionary_;
    int codePage_;
};

// The about text of NAME.ann beside the dictionary, empty when there is none: its lines without
// their "#LANGUAGE" directives, LF between them, no blank lines at either end.
std::string ReadDslAnnotation(const std::string& dslUtf8Path, int unstatedCodePage);

// The abbreviations of NAME_abrv.dsl beside the dictionary: each headword a label, its body
// (as plain text) the full form.
void ReadDslAbbreviations(const std::string& dslUtf8Path, int unstatedCodePage,
                          DslAbbreviations& abbreviations);

}  // namespace tolvek
