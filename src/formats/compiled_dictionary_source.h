#pragma once

#include <string>

#include "formats/format_source.h"

namespace tolvek {

// A compiled dictionary (or any SQLite database) named as a source: it gives no entry, and its
// opening fails with what to do instead, so that no compile, check or conversion reads its
// pages as text.
class CompiledDictionarySource : public FormatSource {
  public:
    explicit CompiledDictionarySource(std::string utf8Path) : path_(std::move(utf8Path)) {}
    SourceDescription Description() const override;

  private:
    bool OpenFiles() override;
    bool CloseFiles() override { return true; }
    bool NoEntryLeft() override { return true; }
    bool ReadEntry() override { return false; }

    std::string path_;
};

}  // namespace tolvek
