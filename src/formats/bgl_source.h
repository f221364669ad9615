#pragma once

#include <deque>
#include <memory>
#include <string>

#include "formats/bgl_stream.h"
#include "formats/bgl_text.h"
#include "formats/format_source.h"

namespace tolvek {

// A Babylon glossary (.bgl): each entry record gives its headword and each of its alternates
// as an entry of its own, all with the record's definition. The glossary's properties (title,
// author and e-mail, description) and its charsets come from the records before the first
// entry, where Babylon's builder writes them.
class BglSource : public FormatSource {
  public:
    explicit BglSource(std::string utf8Path);
    ~BglSource() override;
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return properties_; }

  private:
    struct Info;

    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override { return queue_.empty(); }
    bool ReadEntry() override;
    // Reads the records before the first entry: the charsets and the properties.
    bool ReadInfo();
    // Fills the queue from the next entry record; false after Fail().
    bool Refill();
    bool ParseEntry(const BglRecord& record);
    // A notice of an entry record that ends before its parts.
    void CutShort(const BglRecord& record);

    std::string path_;
    BglStream stream_;
    std::unique_ptr<BglText> text_;
    FoundProperties properties_;
    std::deque<std::string> queue_;   // the headwords of the record being read
    std::string_view rawDefinition_;  // in the stream's record, until the next is read
    std::string recordDefinition_;
    bool definitionReady_ = false;
    bool infoRead_ = false;
};

}  // namespace tolvek
