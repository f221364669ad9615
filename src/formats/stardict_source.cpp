#include "formats/stardict_source.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "formats/markup_plain.h"
#include "formats/stardict_article.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// The .ifo's texts break lines with <br> (it has one line a key).
std::string IfoText(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size();) {
        if (value.substr(i, 4) == "<br>") {
            text.push_back('\n');
            i += 4;
        } else {
            text.push_back(value[i++]);
        }
    }
    return IsValidUtf8(text) ? text : DecodeUtf8(text);
}

}  // namespace

StarDictSource::StarDictSource(const std::string& utf8Path, std::size_t synonymBatch)
    : path_(utf8Path), synonymBatch_(synonymBatch) {
    ifoPath_ = DictionaryBase(kStarDictFiles, path_) + ".ifo";
}

SourceDescription StarDictSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::StarDict;
    d.encodingFixed = true;
    d.utf8TextPath = dictPath_;
    return d;
}

FoundProperties StarDictSource::Properties() const {
    FoundProperties found;
    found.fullName = IfoText(ifo_.Value("bookname"));
    found.author = IfoText(ifo_.Value("author"));
    found.about = IfoText(ifo_.Value("description"));
    return found;
}

bool StarDictSource::ReadIfo() {
    ReadOnlyFile file;
    std::string reason;
    if (!file.Open(ifoPath_, reason)) return Fail(OpenStep(), ifoPath_, std::move(reason));
    Track(ifoPath_, file.Identity());
    std::string text;
    if (!ReadIfoText(file, text, reason))
        return Fail(SourceFailure::Step::Read, ifoPath_, std::move(reason));
    ifo_ = {};
    SourceFailure failure;
    failure.path = ifoPath_;
    if (!ParseStarDictIfo(text, ifo_)) {
        failure.problem = SourceFailure::Problem::NotIfo;
        return Fail(std::move(failure));
    }
    const std::string_view bits = ifo_.Value("idxoffsetbits");
    if (!bits.empty() && bits != "32" && bits != "64") {
        failure.problem = SourceFailure::Problem::OffsetBitsUnknown;
        failure.detail = std::string(bits);
        return Fail(std::move(failure));
    }
    offsetBytes_ = bits == "64" ? 8 : 4;
    types_ = std::string(ifo_.Value("sametypesequence"));
    return true;
}

bool StarDictSource::OpenFiles() {
    const std::vector<std::string> files = DictionaryFiles(kStarDictFiles, path_);
    if (!files[0].empty()) ifoPath_ = files[0];
    if (!ReadIfo()) return false;
    std::string reason;
    const auto missing = [&](const FilePart& part) {
        SourceFailure failure;
        failure.step = OpenStep();
        failure.problem = SourceFailure::Problem::CompanionMissing;
        failure.path = ifoPath_;
        failure.detail = EndingsText(part);
        return Fail(std::move(failure));
    };
    idxPath_ = files[1];
    if (idxPath_.empty()) return missing(kStarDictFiles[1]);
    dictPath_ = files[2];
    if (dictPath_.empty()) return missing(kStarDictFiles[2]);
    synPath_ = files[3];

    if (!idx_.Open(idxPath_, reason, progress_.get()))
        return Fail(OpenStep(), idxPath_, std::move(reason));
    Track(idxPath_, idx_.Identity());
    if (!OpenArticleFile(dict_, dictPath_)) return false;
    if (!synPath_.empty()) {
        if (!syn_.Open(synPath_, reason)) return Fail(OpenStep(), synPath_, std::move(reason));
        Track(synPath_, syn_.Identity());
    }
    inSynonyms_ = false;
    idxEntries_ = 0;
    places_.clear();
    placeNext_ = 0;
    return true;
}

bool StarDictSource::CloseFiles() {
    std::string reason;
    bool closed = true;
    if (!idx_.Close(reason)) closed = Fail(SourceFailure::Step::Close, idxPath_, reason);
    if (!dict_.Close(reason)) closed = Fail(SourceFailure::Step::Close, dictPath_, reason);
    if (!syn_.Close(reason)) closed = Fail(SourceFailure::Step::Close, synPath_, reason);
    if (!synAhead_.Close(reason)) closed = Fail(SourceFailure::Step::Close, synPath_, reason);
    if (!idxAgain_.Close(reason)) closed = Fail(SourceFailure::Step::Close, idxPath_, reason);
    return closed;
}

bool StarDictSource::NoEntryLeft() {
    if (!inSynonyms_) {
        if (!idx_.AtEnd()) return false;
        if (idx_.Failed()) {
            if (idx_.BrokenCompression()) return IndexTruncated(idxPath_, idx_.Position());
            Fail(SourceFailure::Step::Read, idxPath_, idx_.Reason());
            return true;
        }
        if (synPath_.empty()) return true;
        inSynonyms_ = true;
    }
    if (!syn_.AtEnd()) return false;
    if (syn_.Failed()) Fail(SourceFailure::Step::Read, synPath_, syn_.Reason());
    return true;
}

bool StarDictSource::IndexTruncated(const std::string& path, std::int64_t at) {
    SourceFailure failure;
    failure.path = path;
    if (idx_.Failed() && !idx_.BrokenCompression() && path == idxPath_) {
        failure.reason = idx_.Reason();
        return Fail(std::move(failure));
    }
    failure.problem = (path == idxPath_ && idx_.BrokenCompression())
                          ? SourceFailure::Problem::BrokenCompression
                          : SourceFailure::Problem::TruncatedIndex;
    if (failure.problem == SourceFailure::Problem::BrokenCompression)
        failure.detail = idx_.Reason();
    failure.offset = at;
    return Fail(std::move(failure));
}

bool StarDictSource::ReadEntry() {
    return inSynonyms_ ? ReadSynonym() : ReadIndexEntry();
}

bool StarDictSource::ReadIndexEntry() {
    const std::int64_t start = idx_.Position();
    raw_.clear();
    unsigned char tail[12];
    if (!idx_.ReadUntil('\0', raw_) || !idx_.ReadExact(tail, offsetBytes_ + 4))
        return IndexTruncated(idxPath_, start);
    const std::uint64_t offset = StarDictNumber(tail, offsetBytes_);
    const auto size = static_cast<std::uint32_t>(StarDictNumber(tail + offsetBytes_, 4));
    ++idxEntries_;
    AppendWordOnOneLine(IsValidUtf8(raw_) ? raw_ : DecodeUtf8(raw_), word_);
    if (TooLongToStore(size, idxPath_, start)) return false;
    if (pass_ == Pass::Words) {
        dict_.ExpectRead(offset, size);
        return true;
    }
    return Article(offset, size, start, idxPath_);
}

bool StarDictSource::ReadSynonym() {
    const std::int64_t start = syn_.Position();
    raw_.clear();
    unsigned char tail[4];
    if (!syn_.ReadUntil('\0', raw_) || !syn_.ReadExact(tail, 4)) {
        if (syn_.Failed()) return Fail(SourceFailure::Step::Read, synPath_, syn_.Reason());
        return IndexTruncated(synPath_, start);
    }
    const std::uint64_t index = StarDictNumber(tail, 4);
    if (index >= idxEntries_) {
        SourceFailure failure;
        failure.problem = SourceFailure::Problem::SynonymOutOfRange;
        failure.path = synPath_;
        failure.offset = start;
        failure.value = static_cast<long long>(index);
        failure.line = static_cast<long long>(idxEntries_);
        return Fail(std::move(failure));
    }
    if (placeNext_ == places_.size() && !LoadPlaces()) return false;
    const Place place = places_[placeNext_++];
    // The reading ahead met other bytes: the .syn changed while it was read.
    if (place.index != index) return IndexTruncated(synPath_, start);
    AppendWordOnOneLine(IsValidUtf8(raw_) ? raw_ : DecodeUtf8(raw_), word_);
    if (TooLongToStore(place.size, synPath_, start)) return false;
    if (pass_ == Pass::Words) {
        dict_.ExpectRead(place.offset, place.size);
        return true;
    }
    return Article(place.offset, place.size, start, synPath_);
}

bool StarDictSource::LoadPlaces() {
    std::string reason;
    if (places_.empty() && !synAhead_.Open(synPath_, reason))
        return Fail(SourceFailure::Step::Reopen, synPath_, std::move(reason));
    places_.clear();
    placeNext_ = 0;
    // (entry, place): sorted by entry, so one reading in the .idx's order finds them all.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted;
    unsigned char tail[12];
    std::string skipped;  // the words: raw_ holds the synonym being read
    while (places_.size() < synonymBatch_ && !synAhead_.AtEnd()) {
        skipped.clear();
        // One that is cut short or names no entry fails where the synonyms are read.
        if (!synAhead_.ReadUntil('\0', skipped) || !synAhead_.ReadExact(tail, 4)) break;
        Place place;
        place.index = static_cast<std::uint32_t>(StarDictNumber(tail, 4));
        wanted.emplace_back(place.index, static_cast<std::uint32_t>(places_.size()));
        places_.push_back(place);
    }
    if (places_.empty()) places_.emplace_back();  // a synonym the reading ahead did not meet
    std::sort(wanted.begin(), wanted.end());
    if (!idxAgain_.Open(idxPath_, reason))
        return Fail(SourceFailure::Step::Reopen, idxPath_, std::move(reason));
    std::uint64_t entry = 0;
    for (std::size_t k = 0; k < wanted.size() && wanted[k].first < idxEntries_; ++entry) {
        const std::int64_t at = idxAgain_.Position();
        skipped.clear();
        if (!idxAgain_.ReadUntil('\0', skipped) || !idxAgain_.ReadExact(tail, offsetBytes_ + 4)) {
            SourceFailure failure;
            failure.problem = SourceFailure::Problem::TruncatedIndex;
            failure.path = idxPath_;
            failure.offset = at;
            return Fail(std::move(failure));
        }
        for (; k < wanted.size() && wanted[k].first == entry; ++k) {
            Place& place = places_[wanted[k].second];
            place.offset = StarDictNumber(tail, offsetBytes_);
            place.size = static_cast<std::uint32_t>(StarDictNumber(tail + offsetBytes_, 4));
        }
    }
    if (!idxAgain_.Close(reason)) return Fail(SourceFailure::Step::Close, idxPath_, reason);
    return true;
}

bool StarDictSource::Article(std::uint64_t offset, std::uint32_t size, std::int64_t namedAt,
                             const std::string& namedIn) {
    SourceFailure failure;
    std::string_view data;
    switch (dict_.Read(offset, size, data)) {
        case ArticleFile::Result::Read: {
            const bool whole = AppendStarDictArticle(data, types_, definition_, word_);
            dict_.ForgetLongRead();
            if (whole) return true;
            failure.problem = SourceFailure::Problem::ArticleDataBad;
            failure.path = dictPath_;
            failure.offset = static_cast<std::int64_t>(offset);
            return Fail(std::move(failure));
        }
        case ArticleFile::Result::PastEnd:
            failure.problem = SourceFailure::Problem::ArticlePastEnd;
            failure.path = namedIn;
            failure.offset = namedAt;
            failure.value = static_cast<long long>(offset + size);
            failure.detail = dictPath_;
            return Fail(std::move(failure));
        case ArticleFile::Result::Failed:
            failure.path = dictPath_;
            if (dict_.BrokenChunk()) {
                failure.problem = SourceFailure::Problem::BrokenCompression;
                failure.offset = dict_.BrokenAt();
                failure.detail = dict_.Reason();
            } else {
                failure.reason = dict_.Reason();
            }
            return Fail(std::move(failure));
    }
    return false;
}

}  // namespace tolvek
