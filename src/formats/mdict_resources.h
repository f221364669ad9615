#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/mdict_file.h"

namespace tolvek {

// An MDX dictionary's resources: the .mdd files beside it (NAME.mdd, then NAME.1.mdd,
// NAME.2.mdd, … as long as they go on), looked up by the names its articles use. Each file's
// keys are read once, into a hash and the place of each resource (32 bytes a resource); a
// resource's bytes are read from its blocks when it is wanted, never a whole file.
class MdictResources {
  public:
    MdictResources();
    ~MdictResources();

    static std::vector<std::string> FilesBeside(const std::string& mdxUtf8Path);

    // Opens the files and reads their keys; false with what failed and where.
    bool Open(const std::vector<std::string>& utf8Paths, SourceFailure& failure);
    bool Empty() const { return places_.empty(); }

    struct Resource {
        std::size_t file = 0;
        std::uint64_t offset = 0;
        std::uint64_t end = 0;
        std::uint64_t Size() const { return end - offset; }
    };
    // The resource a name names (as an article writes it: "img/a.png", "/img/a.png",
    // "\img\a.png", in any case); false when no file holds it.
    bool Find(std::string_view name, Resource& found) const;
    const std::string& PathOf(const Resource& resource) const { return paths_[resource.file]; }
    bool Read(const Resource& resource, std::string& bytes, SourceFailure& failure);

  private:
    struct Place {
        std::uint64_t hash = 0;
        Resource resource;
        bool operator<(const Place& other) const { return hash < other.hash; }
    };
    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<MdictFile>> files_;
    std::vector<Place> places_;
};

}  // namespace tolvek
