#pragma once

#include <memory>
#include <string>

#include "formats/streamed_source.h"
#include "formats/xdxf_reader.h"

namespace tolvek {

// An XDXF dictionary: every key of an article an entry with the article as HTML. XML fixes its
// own encoding (UTF-8). Malformed XML ends the reading with a failure that says where; an
// article without a key is a warning.
class XdxfSource : public StreamedSource {
  public:
    explicit XdxfSource(const std::string& utf8Path) : StreamedSource(utf8Path) {}
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return properties_; }

  private:
    bool StartReading(MarkupByteSource& bytes, std::string_view head) override;
    Got Advance(std::string& word, std::string& definition, SourceNotice& notice) override;
    void StopReading() override { reader_.reset(); }

    std::unique_ptr<XdxfReader> reader_;
    FoundProperties properties_;
    bool utf16_ = false;  // a UTF-16 byte-order mark: no UTF-8 bytes to check
};

}  // namespace tolvek
