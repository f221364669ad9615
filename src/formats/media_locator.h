#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/media_archive.h"
#include "formats/source_format.h"
#include "platform/media_file.h"

// Where a dictionary's media files are looked for, and which of them may be read at all. A
// dictionary that was downloaded names its media relative to its own folder: a name that leads
// out of it (through "..", a root or a drive, or a link) would let whoever made the dictionary
// take the compiling user's own files into the result, so it is never read.
namespace tolvek {

struct MediaPlaces {
    // In the order they are looked in; the first is the dictionary's own folder. Empty for a
    // source whose media names are the paths its own author wrote (the three-line source).
    std::vector<std::filesystem::path> folders;
    // Archives looked in after the folders.
    std::vector<ArchivePlace> archives;
};

// The places of a dictionary of `format` at `utf8Path`: its folder; for DSL the viewers'
// NAME.dsl.files folder and NAME.dsl.files.zip archive beside it, then Lingvo's sound archives
// (every .lsa of those folders, by name); for MDX its .mdd files; for
// slob, BGL and LSD the dictionary itself, whose resources are its media (an LSD's, then the
// sound archives beside it); for StarDict the resource
// storage res.rifo beside it, when there is one, which holds the files of its res folder. Then
// `moreFolders` (UTF-8), with the sound archives in them: the user named them, so what is in
// them counts as the dictionary's.
MediaPlaces MediaPlacesOf(SourceFormat format, const std::string& utf8Path,
                          const std::vector<std::string>& moreFolders = {});

// Lingvo's sound archives in each of `places`' folders, after its other archives: a Lingvo
// dictionary names its sounds as the archive does, whatever the archive's own name. One already
// listed is not listed again, so a folder added later brings its own by another call.
void AddSoundArchives(MediaPlaces& places);

// A companion file of a DSL dictionary: `suffix` after its name without ".dsl" or ".dsl.dz"
// ("_abrv.dsl", ".ann", ".dsl.files").
std::filesystem::path DslCompanion(const std::string& dslUtf8Path, std::string_view suffix);

// Whether a media name leads out of the folder it is read from by its text alone: a ".." part,
// a root, a drive, a NUL.
bool MediaNameLeadsOut(std::string_view name);

class MediaLocator {
  public:
    explicit MediaLocator(MediaPlaces places);
    ~MediaLocator();

    struct Found {
        enum class Where { Folder, Archive, Outside, Nowhere } where = Where::Nowhere;
        std::filesystem::path path;  // the file, or the archive that holds it
        std::string member;          // in the archive
        // The folder or archive it was found in, unless that is the dictionary's own folder.
        std::filesystem::path place;
        // With Nowhere: every place looked in, as the path the name would have there.
        std::vector<std::filesystem::path> looked;
        // With Nowhere: why an archive could not be looked in (told with the first name looked
        // for there only), or why its entry of the name gives nothing.
        std::vector<SourceFailure> faults;
    };
    Found Find(std::string_view name);

    // The found file's bytes into `buffer`, as MediaBuffer::Load reads a file: one over
    // `maxBytes` is refused before it is read.
    MediaBuffer::Result Load(const Found& found, std::size_t maxBytes, MediaBuffer& buffer,
                             std::string& error);

  private:
    MediaArchive* Archive(std::size_t index);
    // Looks for the name in each archive in turn; adds each place looked in to `found`, and
    // with `tellFaults` what is wrong with them.
    bool FindInArchives(const std::string& slashed, Found& found, bool tellFaults);

    MediaPlaces places_;
    std::vector<std::unique_ptr<MediaArchive>> archives_;
    std::vector<bool> tried_;                // each archive opened once, whether it opens or not
    std::vector<SourceFailure> openFaults_;  // of those that did not open, until told
};

}  // namespace tolvek
