#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/format_source.h"
#include "formats/slob_file.h"

namespace tolvek {

// An Aard 2 dictionary (.slob): every key of a text item (HTML or plain) an entry with its
// item; items of other types (pictures, style sheets) are its resources, no entries. The
// entries go in the order of the store, bin after bin, so that each bin is decoded once a pass;
// for that, each key's place is kept (12 bytes a key). The tags give the full name ("label")
// and the about text (source, license, copyright).
class SlobSource : public FormatSource {
  public:
    explicit SlobSource(std::string utf8Path);
    SourceDescription Description() const override;
    FoundProperties Properties() const override;

  private:
    struct Place {
        std::uint32_t bin;
        std::uint16_t item;
        std::uint32_t ref;
    };

    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override { return next_ >= places_.size(); }
    bool ReadEntry() override;
    bool ListEntries();

    std::string path_;
    SlobFile file_;
    std::vector<Place> places_;
    bool listed_ = false;
    std::size_t next_ = 0;
    SlobFile::Ref ref_;
};

}  // namespace tolvek
