#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export_files.h"
#include "dictfile/dictionary_reader.h"

namespace tolvek {

// Writes the media files of an exported dictionary under one folder and nowhere else: every
// folder on the way is made or must be a real folder (never a link), the folder reached must
// still lie inside once resolved, and each file is staged with the export's files (made new
// under a name of its own, put in place with the rest), so no write goes through a link that
// the folder held. With `force` an existing regular file is replaced; a link never is.
class MediaFolderWriter {
  public:
    // `ownFiles` (the dictionary read, the source and properties written) are never a media
    // file's place, --force or not.
    MediaFolderWriter(std::filesystem::path folder, bool force,
                      std::vector<std::filesystem::path> ownFiles, ExportFiles& files);

    enum class Result {
        Written,
        Refused,  // this file is not written (the reason says why); the export goes on
        Failed,   // the system failed to write it: the export cannot be had whole
    };
    // Writes the row's bytes at the media name (RefusedMediaName found nothing in it). The same
    // name twice is written once; the second time only checked to hold the same bytes. Unless
    // Written, the reason, in Russian.
    Result Write(std::string_view mediaName, const MediaRow& row, DictionaryReader& reader,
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
    Result WriteNew(const std::filesystem::path& file, const MediaRow& row,
                    DictionaryReader& reader, Fingerprint& fingerprint, std::string& reason);

    std::filesystem::path folder_;  // resolved
    bool force_;
    std::vector<std::filesystem::path> ownFiles_;  // resolved as far as they exist
    ExportFiles& files_;
    std::map<std::string, Fingerprint> written_;  // by the name's parts joined with "/"
};

}  // namespace tolvek
