#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/source_failure.h"

namespace tolvek {

// A Babylon glossary's embedded files (its pictures, mostly), by name. They are records of its
// one gzip stream, in no order: the stream is read through once and they are kept, up to
// kMaxBytes in all (real glossaries hold a few megabytes); what lies beyond is not kept.
class BglResources {
  public:
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    bool Open(const std::string& utf8Path, SourceFailure& failure);
    // The bytes of the file a name names (in any case), or null.
    const std::string* Find(std::string_view name) const;

  private:
    std::unordered_map<std::string, std::string> files_;  // by the lower-cased name
};

}  // namespace tolvek
