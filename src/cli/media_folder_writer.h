#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dictfile/dictionary_reader.h"

namespace tolvek {

// Writes the media files of an exported dictionary under one folder and nowhere else: every
// folder on the way is made or must be a real folder (never a link), the folder reached must
// still lie inside once resolved, and each file is made new where nothing had its name, so no
// write goes through a link that the folder held. With `force` an existing regular file is
// replaced; a link never is.
class MediaFolderWriter {
  public:
    // `ownFiles` (the dictionary read, the source and properties written) are never a media
    // file's place, --force or not.
    MediaFolderWriter(std::filesystem::path folder, bool force,
                      std::vector<std::filesystem::path> ownFiles);

    // Writes the row's bytes at the media name (RefusedMediaName found nothing in it). The same
    // name twice is written once; the second time only checked to hold the same bytes. False
    // with the reason, in Russian, when the file is not written.
    bool Write(std::string_view mediaName, const MediaRow& row, DictionaryReader& reader,
               std::string& reason);

  private:
    struct Fingerprint {
        long long size = 0;
        std::uint64_t hash = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    // The folder that holds the name's file, made as needed; empty with the reason when it
    // cannot be had inside folder_.
    std::filesystem::path FolderFor(std::string_view mediaName, std::string& reason);
    bool WriteNew(const std::filesystem::path& file, const MediaRow& row, DictionaryReader& reader,
                  Fingerprint& fingerprint, std::string& reason);

    std::filesystem::path folder_;  // resolved
    bool force_;
    std::vector<std::filesystem::path> ownFiles_;  // resolved as far as they exist
    std::map<std::string, Fingerprint> written_;   // by the name's parts joined with "/"
};

}  // namespace tolvek
