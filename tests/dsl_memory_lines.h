#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/dsl_lines.h"

namespace tolvek::test {

// A DSL file's lines from memory, for the card reader.
class DslMemoryLines : public DslLineSource {
  public:
    explicit DslMemoryLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool NextLine(std::string& line) override {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

}  // namespace tolvek::test
