/*
 * Works out where a dictionary's media may lie, then finds and loads them by name. MediaPlacesOf
 * lists folders and archives by the dictionary's format, and a MediaLocator is built from that
 * list. Find checks the name's text first, then tries the folders in order, then the archives, and
 * the first hit wins. Load takes what Find returned and fills the caller's buffer. Archives are
 * opened on first use and kept with the locator, in vectors that share their index with the list
 * of places.
 */
#include "formats/media_locator.h"

#include <algorithm>

#include "formats/companion_files.h"
#include "formats/dsl_texts.h"
#include "formats/mdict_resources.h"
#include "formats/stardict_storage.h"
#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// Names may be written with either slash. Turning "img\a.png" into "img/a.png" once means that the
// later tests for prefixes, parts and roots look for one character only.
std::string Slashed(std::string_view name) {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return slashed;
}

// The name's own text without the ".dsl" or ".dsl.dz" that ends it.
std::string DslStem(const std::string& utf8Name) {
    auto endsWith = [&](std::string_view suffix) {
        // The length must be tested first, because the three-iterator std::equal reads as many
        // characters from the name as the suffix has.
        if (utf8Name.size() < suffix.size()) return false;
        return std::equal(suffix.rbegin(), suffix.rend(), utf8Name.rbegin(), [](char a, char b) {
            // `a` comes from the suffix, which is lower case, and `b` from the name, so only the
            // name's case is free: "Words.DSL.DZ" gives "Words".
            return a == b || (a >= 'a' && a <= 'z' && b == a - 'a' + 'A');
        });
    };
    // At most one suffix is taken off: "a.dsl.dsl" gives "a.dsl". Neither suffix ends the other,
    // so their order does not change the result.
    for (const std::string_view suffix : {".dsl.dz", ".dsl"})
        if (endsWith(suffix)) return utf8Name.substr(0, utf8Name.size() - suffix.size());
    return utf8Name;
}

}  // namespace

// The suffix is joined to the stem as it is, so it must bring its own dot or underscore:
// "d/Words.dsl.dz" with "_abrv.dsl" gives "d/Words_abrv.dsl".
fs::path DslCompanion(const std::string& dslUtf8Path, std::string_view suffix) {
    const fs::path path = PathFromUtf8(dslUtf8Path);
    return path.parent_path() /
           PathFromUtf8(DslStem(PathToUtf8(path.filename())) + std::string(suffix));
}

MediaPlaces MediaPlacesOf(SourceFormat format, const std::string& utf8Path,
                          const std::vector<std::string>& moreFolders) {
    MediaPlaces places;
    // These two formats get no places at all, and `moreFolders` is left out for them as well.
    if (format == SourceFormat::ThreeLine || format == SourceFormat::Auto) return places;
    fs::path folder = PathFromUtf8(utf8Path).parent_path();
    // A bare file name such as "words.mdx" has an empty parent path. "." stands for the current
    // folder, which can be listed and joined to like any other.
    if (folder.empty()) folder = ".";
    places.folders.push_back(folder);
    if (format == SourceFormat::Dsl) {
        // This folder must be added before AddSoundArchives runs, since that call scans just the
        // folders listed so far. It is added without a test that it exists.
        places.folders.push_back(DslCompanion(utf8Path, ".dsl.files"));
        places.archives.push_back({DslCompanion(utf8Path, ".dsl.files.zip"), ArchiveKind::Zip, {}});
        AddSoundArchives(places);
    }
    if (format == SourceFormat::Mdx) {
        // Only the first .mdd is listed, because opening it brings in the rest; listing each of
        // them would search the same set several times.
        const std::vector<std::string> mdd = MdictResources::FilesBeside(utf8Path);
        if (!mdd.empty())
            places.archives.push_back({PathFromUtf8(mdd.front()), ArchiveKind::Mdd, {}});
    }
    if (format == SourceFormat::Slob)
        places.archives.push_back({PathFromUtf8(utf8Path), ArchiveKind::Slob, {}});
    if (format == SourceFormat::Bgl)
        places.archives.push_back({PathFromUtf8(utf8Path), ArchiveKind::Bgl, {}});
    if (format == SourceFormat::StarDict) {
        // Its articles name their resources from its res folder: "res/pic.png".
        const std::string rifo = FileBeside(PathToUtf8(folder / "res"), StarDictStorage::kFiles[0]);
        // "res/" becomes the archive's `within`: "res/pic.png" is looked up in it as "pic.png",
        // and a name without that prefix passes it by.
        if (!rifo.empty())
            places.archives.push_back({PathFromUtf8(rifo), ArchiveKind::StarDictRes, "res/"});
    }
    if (format == SourceFormat::Lsd) {
        // Its own pictures and sounds, then those of Lingvo's sound archives beside it.
        places.archives.push_back({PathFromUtf8(utf8Path), ArchiveKind::Lsd, {}});
        AddSoundArchives(places);
    }
    if (!moreFolders.empty()) {
        for (const std::string& more : moreFolders)
            places.folders.push_back(PathFromUtf8(more));
        // A second scan for formats that had one above: it is needed for the folders just added,
        // and archives already in the list are skipped.
        AddSoundArchives(places);
    }
    return places;
}

void AddSoundArchives(MediaPlaces& places) {
    for (const fs::path& folder : places.folders) {
        std::vector<fs::path> found;
        std::error_code ec;
        // The error_code forms keep a missing or unreadable folder from throwing: the loop just
        // ends, and the archives found up to then are still used.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            if (AsciiLower(PathToUtf8(path.extension())) == ".lsa" && FileExists(path))
                found.push_back(path);
        }
        // A directory is listed in no set order. Sorting makes the search order, and so which
        // archive wins when two hold the same name, the same on each run.
        std::sort(found.begin(), found.end());
        for (fs::path& path : found) {
            const bool listed =
                std::any_of(places.archives.begin(), places.archives.end(),
                            [&](const ArchivePlace& place) { return place.path == path; });
            // The path may be moved from here because the test above has finished with it.
            // Appending to `archives` does not disturb the outer loop, which walks `folders`.
            if (!listed) places.archives.push_back({std::move(path), ArchiveKind::Lsa, {}});
        }
    }
}

bool MediaNameLeadsOut(std::string_view name) {
    // A NUL would end the name early in system calls that take C strings, so the file opened would
    // not be the one that was checked.
    if (name.empty() || name.find('\0') != std::string_view::npos) return true;
    const std::string slashed = Slashed(name);
    if (slashed.front() == '/') return true;
    // Any second character ":" counts, whatever stands before it, so "1:x" is refused too.
    if (slashed.size() >= 2 && slashed[1] == ':') return true;  // a drive: "C:" "C:/"
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = slashed.find('/', start);
        // When no slash is left, `end` is npos and the part runs to the end of the name. "a/../b"
        // gives "a", then "..", and is refused; "a..b" is one part and passes. After a closing
        // slash the last part is empty, which is allowed.
        const std::string_view part =
            std::string_view(slashed).substr(start, end == std::string::npos ? end : end - start);
        if (part == "..") return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// The sizes are taken from places_, not from the parameter, which has been moved from by then.
// This relies on places_ being declared first in the class.
MediaLocator::MediaLocator(MediaPlaces places)
    : places_(std::move(places)),
      archives_(places_.archives.size()),
      tried_(places_.archives.size(), false),
      openFaults_(places_.archives.size()) {}

MediaLocator::~MediaLocator() = default;

MediaArchive* MediaLocator::Archive(std::size_t index) {
    if (!tried_[index]) {
        // Marked before the attempt, so an archive that fails is not opened again for each later
        // name.
        tried_[index] = true;
        std::error_code ec;
        // A path that is no regular file is left null without an open fault, so a companion that
        // simply does not exist is not reported as broken.
        if (fs::is_regular_file(places_.archives[index].path, ec))
            archives_[index] = OpenMediaArchive(places_.archives[index], openFaults_[index]);
    }
    return archives_[index].get();
}

bool MediaLocator::FindInArchives(const std::string& slashed, Found& found, bool tellFaults) {
    for (std::size_t i = 0; i < places_.archives.size(); ++i) {
        const ArchivePlace& place = places_.archives[i];
        // An empty `within` is a prefix of every name, so such an archive is always searched, with
        // the name unchanged.
        if (!slashed.starts_with(place.within)) continue;
        const std::string member = slashed.substr(place.within.size());
        MediaArchive* archive = Archive(i);
        std::uint64_t size = 0;
        if (archive != nullptr && archive->Find(member, size)) {
            found.where = Found::Where::Archive;
            found.path = found.place = place.path;
            found.member = member;
            return true;
        }
        found.looked.push_back(place.path / PathFromUtf8(member));
        SourceFailure fault;
        if (archive != nullptr && archive->Faulted(member, fault)) found.faults.push_back(fault);
        // Moving the fault out and resetting it is what makes it told once: the emptied path fails
        // this test for the next name.
        if (tellFaults && archive == nullptr && !openFaults_[i].path.empty()) {
            found.faults.push_back(std::move(openFaults_[i]));
            openFaults_[i] = {};
        }
    }
    return false;
}

MediaLocator::Found MediaLocator::Find(std::string_view name) {
    Found found;
    if (MediaNameLeadsOut(name)) {
        // An archive's names start at its own root: "/img/a.png" is an .mdd's "\img\a.png",
        // no file of the system's root.
        const std::size_t start = name.find_first_not_of("/\\");
        const std::string_view rooted = start == std::string_view::npos ? name : name.substr(start);
        // A nonzero `start` means leading slashes were there to strip. The rest is tested again,
        // so "/../a.png" and "/C:/a.png" stay refused. Faults are not told in this call, which
        // leaves them for a later ordinary name.
        if (start != 0 && !MediaNameLeadsOut(rooted) &&
            FindInArchives(Slashed(rooted), found, false))
            return found;
        found.looked.clear();
        found.faults.clear();
        found.where = Found::Where::Outside;
        return found;
    }
    const std::string slashed = Slashed(name);
    bool outside = false;
    for (const fs::path& folder : places_.folders) {
        const fs::path path = folder / PathFromUtf8(slashed);
        if (FileExists(path)) {
            // A link that leads out of the dictionary's places is not followed.
            const bool inside =
                std::any_of(places_.folders.begin(), places_.folders.end(),
                            [&](const fs::path& place) { return LiesInFolder(path, place); });
            if (!inside) {
                // The search goes on, as a later folder or an archive may hold a proper file of
                // this name; that hit then overwrites `path`.
                outside = true;
                found.path = path;
                continue;
            }
            found.where = Found::Where::Folder;
            found.path = path;
            // Addresses are compared, so only the first list element counts as the dictionary's
            // own folder, even if the same path is listed again.
            if (&folder != &places_.folders.front()) found.place = folder;
            return found;
        }
        found.looked.push_back(path);
    }
    if (FindInArchives(slashed, found, true)) return found;
    // Outside takes precedence over Nowhere, and `path` then still names the file that was passed
    // over.
    found.where = outside ? Found::Where::Outside : Found::Where::Nowhere;
    return found;
}

MediaBuffer::Result MediaLocator::Load(const Found& found, std::size_t maxBytes,
                                       MediaBuffer& buffer, std::string& error) {
    if (found.where == Found::Where::Folder) return buffer.Load(found.path, maxBytes, error);
    MediaArchive* archive = nullptr;
    // Found carries no index, so the archive is matched by its path; Archive gives back the one
    // already opened.
    for (std::size_t i = 0; i < places_.archives.size() && archive == nullptr; ++i)
        if (places_.archives[i].path == found.path) archive = Archive(i);
    std::uint64_t length = 0;
    if (archive == nullptr || !archive->Find(found.member, length)) {
        error = dsltext::kMemberGone;
        return MediaBuffer::Result::Failed;
    }
    // The comparison is made on the 64-bit length. Below it the length is at most maxBytes, so the
    // cast to size_t loses nothing.
    if (length > maxBytes) {
        buffer.Refuse(static_cast<std::size_t>(length));
        return MediaBuffer::Result::TooLarge;
    }
    const auto size = static_cast<std::size_t>(length);
    // Reserve, Read and Keep must run in this order: Read writes into the reserved room, and Keep
    // is reached only when the bytes have all been read.
    if (!buffer.Reserve(size, error)) return MediaBuffer::Result::Failed;
    if (!archive->Read(found.member, buffer.Room(), error)) return MediaBuffer::Result::Failed;
    buffer.Keep(size);
    return MediaBuffer::Result::Loaded;
}

}  // namespace tolvek
