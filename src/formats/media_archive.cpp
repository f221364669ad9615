/*
 * Puts seven kinds of archive reader behind one interface, so that a caller asks for media by name
 * without knowing the file's format. OpenMediaArchive picks the adapter for the place's kind,
 * opens it and hands it over only when that worked. After that the caller asks Find for a size,
 * makes that much room and calls Read with the same name. Read looks the name up anew instead of
 * using what Find left behind, so lookups of other names may come between the two. No length is
 * passed with the target, so Read relies on the caller having sized it from Find.
 */
#include "formats/media_archive.h"

#include <cstring>
#include <map>

#include "formats/bgl_resources.h"
#include "formats/format_texts.h"
#include "formats/lsa_archive.h"
#include "formats/lsd_file.h"
#include "formats/mdict_resources.h"
#include "formats/slob_file.h"
#include "formats/stardict_storage.h"
#include "formats/zip_archive.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

// The member pointer comes from the reader's own table and is asked for again in each call, so no
// pointer is kept between Find and Read.
class ZipMedia : public MediaArchive {
  public:
    bool Open(const std::string& path, SourceFailure& failure) {
        std::string reason;
        // SystemFailed runs only when the reader did not open. It gets the reader's text, the path
        // and the Open step for `failure`, and what it returns becomes the result.
        return zip_.Open(path, reason) ||
               SystemFailed(failure, SourceFailure::Step::Open, path, reason);
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        const ZipArchive::Member* member = zip_.Find(name);
        if (member == nullptr) return false;
        size = member->size;
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        const ZipArchive::Member* member = zip_.Find(name);
        return member != nullptr && zip_.Read(*member, into, reason);
    }

  private:
    ZipArchive zip_;
};

// What failed, for the log: the system's reason, or the file's own fault by its kind.
std::string Reason(const SourceFailure& failure) {
    return formattext::MediaArchiveUnreadable(failure.reason);
}

// One adapter stands for a whole set of .mdd files: the set is found from a single path, and a
// name is looked up across it by one call.
class MddMedia : public MediaArchive {
  public:
    bool Open(const std::filesystem::path& mdd, SourceFailure& failure) {
        // The first .mdd brings the numbered ones beside it.
        std::string mdx = PathToUtf8(mdd);
        // FilesBeside starts from the dictionary's path, so the last four bytes are exchanged:
        // "words.mdd" becomes "words.mdx". The path must therefore end in an extension of four
        // bytes with its dot; a path shorter than four bytes would make the start position wrap
        // round.
        mdx.replace(mdx.size() - 4, 4, ".mdx");
        return resources_.Open(MdictResources::FilesBeside(mdx), failure);
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        MdictResources::Resource resource;
        if (!resources_.Find(name, resource)) return false;
        size = resource.Size();
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        MdictResources::Resource resource;
        SourceFailure failure;
        // The `||` keeps the order: Read is given `resource` only after Find has filled it in.
        if (!resources_.Find(name, resource) || !resources_.Read(resource, bytes_, failure)) {
            reason = Reason(failure);
            return false;
        }
        // The resource is unpacked into bytes_ first and copied from there. The count is that of
        // the bytes really read, so it has to agree with the Size that Find reported.
        std::memcpy(into, bytes_.data(), bytes_.size());
        return true;
    }

  private:
    MdictResources resources_;
    std::string bytes_;
};

class SlobMedia : public MediaArchive {
  public:
    bool Open(const std::string& path, SourceFailure& failure) {
        // The resources are listed from the opened file, so the listing comes second and is
        // skipped when the file does not open. Either step failing means the archive is not used.
        return file_.Open(path, failure) && file_.ListResources(failure);
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        SlobFile::Ref ref;
        SourceFailure failure;
        // The size is learned by reading the item itself into bytes_, so a Find here costs as much
        // as a Read. An item that cannot be read counts as not found, and its failure is dropped.
        if (!file_.FindResource(name, ref) || !file_.ReadItem(ref.bin, ref.item, bytes_, failure))
            return false;
        size = bytes_.size();
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        SlobFile::Ref ref;
        SourceFailure failure;
        // The item is read again although Find may have just read it: bytes_ holds whatever name
        // was asked for last, which need not be this one.
        if (!file_.FindResource(name, ref) || !file_.ReadItem(ref.bin, ref.item, bytes_, failure)) {
            reason = Reason(failure);
            return false;
        }
        std::memcpy(into, bytes_.data(), bytes_.size());
        return true;
    }

  private:
    SlobFile file_;
    std::string bytes_;
};

// The reader gives each resource as a string it owns, so Find takes the size from that string and
// Read copies it, with no buffer of this class's own.
class BglMedia : public MediaArchive {
  public:
    bool Open(const std::string& path, SourceFailure& failure) {
        return resources_.Open(path, failure);
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        const std::string* bytes = resources_.Find(name);
        if (bytes == nullptr) return false;
        size = bytes->size();
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        const std::string* bytes = resources_.Find(name);
        if (bytes == nullptr) {
            // A name that is not there has no system error behind it, so the message is made with
            // an empty reason.
            reason = formattext::MediaArchiveUnreadable({});
            return false;
        }
        std::memcpy(into, bytes->data(), bytes->size());
        return true;
    }

  private:
    BglResources resources_;
};

// A Lingvo dictionary's own pictures and sounds, each inflated when read.
class LsdMedia : public MediaArchive {
  public:
    bool Open(const std::string& path, SourceFailure& failure) {
        std::vector<LsdMedium> media;
        // ListMedia needs the opened file. It gives a list, which the loop below turns into a map
        // so that Find and Read need not walk it for each name.
        if (!file_.Open(path, failure) || !file_.ListMedia(media, failure)) return false;
        for (LsdMedium& medium : media) {
            // The name is copied before the medium is moved from, so the key does not depend on
            // the order in which the map builds its key and value.
            const std::string name = medium.name;
            // emplace leaves an existing key alone: of two media with the same name, the first
            // listed is the one that is found.
            media_.emplace(name, std::move(medium));
        }
        return true;
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        // The map's std::less<> lets a string_view be looked up directly, without building a
        // std::string for each call.
        const auto it = media_.find(name);
        if (it == media_.end()) return false;
        size = it->second.size;
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        const auto it = media_.find(name);
        SourceFailure failure;
        if (it != media_.end() && file_.ReadMedium(it->second, into, failure)) return true;
        // A broken medium is told by its detail, put into words first and then wrapped in the
        // archive's message. Other failures go through Reason, which uses the failure's own reason
        // text.
        reason =
            failure.problem == SourceFailure::Problem::LsdMediumBad
                ? formattext::MediaArchiveUnreadable(formattext::LsdMediumBroken(failure.detail))
                : Reason(failure);
        return false;
    }

  private:
    LsdFile file_;
    std::map<std::string, LsdMedium, std::less<>> media_;
};

// The storage's bytes of an entry whose bytes lie in its data are read; one past the data's end
// is not found, and Faulted says why.
class StarDictResMedia : public MediaArchive {
  public:
    bool Open(const std::string& path, SourceFailure& failure) {
        return storage_.Open(path, failure);
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        StarDictStorage::Entry entry;
        SourceFailure unused;
        // Both halves must hold: the index knows the name, and its bytes lie in the data. The
        // failure is not wanted here, since Faulted repeats the test for a caller that wants to
        // know why.
        if (!storage_.Find(name, entry) || !storage_.InData(entry, unused)) return false;
        size = entry.size;
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        StarDictStorage::Entry entry;
        SourceFailure failure;
        if (storage_.Find(name, entry) && storage_.Read(entry, into, failure)) return true;
        // zlib's words on a chunk that does not inflate, when the system has none.
        reason = formattext::MediaArchiveUnreadable(failure.reason.empty() ? failure.detail
                                                                           : failure.reason);
        return false;
    }
    bool Faulted(std::string_view name, SourceFailure& fault) override {
        StarDictStorage::Entry entry;
        // The same two tests as in Find with the second one reversed, so for one name Find and
        // Faulted do not both say true. A name that the index lacks gives false from both.
        return storage_.Find(name, entry) && !storage_.InData(entry, fault);
    }

  private:
    StarDictStorage storage_;
};

// A sound is found by its name as the card writes it; what is stored is its WAV file. What is
// wrong with the archive is worded by its reader, told as the archive's reason.
class LsaMedia : public MediaArchive {
  public:
    bool Open(const std::string& path, SourceFailure& failure) {
        std::string reason;
        return lsa_.Open(path, reason) ||
               SystemFailed(failure, SourceFailure::Step::Open, path, reason);
    }
    bool Find(std::string_view name, std::uint64_t& size) override {
        const LsaArchive::Sound* sound = lsa_.Find(name);
        if (sound == nullptr) return false;
        // The size is that of the WAV file ReadWav will write, not of the sound as the archive
        // stores it, so the two must stay in step.
        size = lsa_.WavSize(*sound);
        return true;
    }
    bool Read(std::string_view name, std::byte* into, std::string& reason) override {
        const LsaArchive::Sound* sound = lsa_.Find(name);
        return sound != nullptr && lsa_.ReadWav(*sound, into, reason);
    }

  private:
    LsaArchive lsa_;
};

}  // namespace

// Each case builds its adapter, returns it when it opened, and otherwise breaks out to the null at
// the end. The adapter that did not open is destroyed on leaving its case, and `failure` keeps
// what its Open reported. A new ArchiveKind needs a case here, or it gives null with `failure`
// untouched.
std::unique_ptr<MediaArchive> OpenMediaArchive(const ArchivePlace& place, SourceFailure& failure) {
    const std::string path = PathToUtf8(place.path);
    switch (place.kind) {
        case ArchiveKind::Zip: {
            auto zip = std::make_unique<ZipMedia>();
            if (zip->Open(path, failure)) return zip;
            break;
        }
        case ArchiveKind::Mdd: {
            auto mdd = std::make_unique<MddMedia>();
            // This adapter takes the path itself and not the UTF-8 text, because it converts it on
            // its own to work out the other names.
            if (mdd->Open(place.path, failure)) return mdd;
            break;
        }
        case ArchiveKind::Slob: {
            auto slob = std::make_unique<SlobMedia>();
            if (slob->Open(path, failure)) return slob;
            break;
        }
        case ArchiveKind::Bgl: {
            auto bgl = std::make_unique<BglMedia>();
            if (bgl->Open(path, failure)) return bgl;
            break;
        }
        case ArchiveKind::StarDictRes: {
            auto storage = std::make_unique<StarDictResMedia>();
            if (storage->Open(path, failure)) return storage;
            break;
        }
        case ArchiveKind::Lsa: {
            auto lsa = std::make_unique<LsaMedia>();
            if (lsa->Open(path, failure)) return lsa;
            break;
        }
        case ArchiveKind::Lsd: {
            auto lsd = std::make_unique<LsdMedia>();
            if (lsd->Open(path, failure)) return lsd;
            break;
        }
    }
    return nullptr;
}

}  // namespace tolvek
