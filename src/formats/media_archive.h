#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "formats/source_failure.h"

namespace tolvek {

// A file that holds a dictionary's media by name: the ZIP archive beside a DSL dictionary, the
// .mdd files of an MDX, a slob's own resources, a Babylon glossary's embedded files, a StarDict
// resource storage, a Lingvo sound archive (whose sounds it gives as WAV files). Each reads one
// medium at a time, never the whole file.
class MediaArchive {
  public:
    virtual ~MediaArchive() = default;
    // The size of what `name` (as the definition writes it, "/" between folders) names; false
    // when the archive holds nothing by that name.
    virtual bool Find(std::string_view name, std::uint64_t& size) = 0;
    // Its bytes into `into`, which has room for the size Find gave; false with the reason.
    virtual bool Read(std::string_view name, std::byte* into, std::string& reason) = 0;
    // After Find found nothing: true with `fault` when the archive's index names `name` but its
    // bytes are not where the index says.
    virtual bool Faulted(std::string_view name, SourceFailure& fault) {
        (void)name;
        (void)fault;
        return false;
    }
};

enum class ArchiveKind { Zip, Mdd, Slob, Bgl, StarDictRes, Lsa, Lsd };

// Where an archive is and what kind of file it is.
struct ArchivePlace {
    std::filesystem::path path;
    ArchiveKind kind = ArchiveKind::Zip;
    // The dictionary's folder whose files it holds ("res/"), names relative to that folder;
    // empty when it holds names from the dictionary's own.
    std::string within;
};

// Opens the archive; null with what failed when it does not open.
std::unique_ptr<MediaArchive> OpenMediaArchive(const ArchivePlace& place, SourceFailure& failure);

}  // namespace tolvek
