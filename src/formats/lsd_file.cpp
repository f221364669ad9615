/*
 * Reads a compiled LSD dictionary: Open takes the header and then the code tables, and the other
 * reads depend on both. Headings come from fixed-size pages, each decoded against the one before
 * it in its page; articles and the annotation share DecodeText, which expands symbols into
 * characters and copies. Two bit readers work over the one file, pages_ for the header, tables and
 * headings, articles_ for texts and the list of media. Counts and lengths from the file are held
 * against the bytes left or a limit before they are used to size or fill anything large. Failures
 * go into the caller's SourceFailure, with the place in the file where one is known.
 */
#include "formats/lsd_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "formats/lsd_heading.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

using P = SourceFailure::Problem;

// The three flags are systemTables, systemArticles and enciphered. They vary apart: 0x131001 has
// system articles but the plain order of tables, and 0x151005 alone is enciphered. ReadHeader also
// compares the numbers by size to tell which fields are present.
constexpr std::array<LsdVersion, 10> kVersions = {{
    {0x110001, "11", LsdKind::User, false, false, false},
    {0x120001, "12", LsdKind::User, false, false, false},
    {0x131001, "x3", LsdKind::System, false, true, false},
    {0x132001, "x3", LsdKind::User, false, false, false},
    {0x141004, "x5", LsdKind::System, true, true, false},
    {0x142001, "x5", LsdKind::User, false, false, false},
    {0x145001, "x5", LsdKind::Abbreviations, false, false, false},
    {0x151005, "x6", LsdKind::System, true, true, true},
    {0x152001, "x6", LsdKind::User, false, false, false},
    {0x155001, "x6", LsdKind::Abbreviations, false, false, false},
}};

// An abbreviation dictionary's prefix and symbols are stored XORed with these.
constexpr std::uint32_t kAbbreviationPrefixMask = 0x879A;
constexpr std::uint32_t kAbbreviationSymbolMask = 0x1325;

// Where the header names its parts.
constexpr std::int64_t kAnnotationField = 0x18, kCodingField = 0x1C, kArticlesField = 0x20,
                       kPagesField = 0x24;

// A copy's length is at most this (what its symbol holds).
constexpr std::size_t kLongestCopy = 0xFFFF;

// Longer articles are none Lingvo wrote; the limit keeps a damaged length from taking memory.
constexpr std::size_t kLongestArticle = std::size_t{1} << 24;

std::u16string ReadUtf16(LsdBits& bits, std::uint32_t count) {
    std::u16string text;
    // The count is held against what is left before the loop, so a damaged 32-bit count ends here
    // and not after billions of reads. The callers test Failed() later, as the empty text alone
    // does not tell a cut from a count of zero.
    if (static_cast<std::int64_t>(count) * 16 > bits.BitsLeft()) {
        bits.Cut();
        return text;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(bits.ReadLittle(2)));
    return text;
}

}  // namespace

const LsdVersion* FindLsdVersion(std::uint32_t number) {
    for (const LsdVersion& version : kVersions)
        if (version.number == number) return &version;
    return nullptr;
}

void AppendLsdUtf8(std::u16string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            // Two bytes hold 11 bits: 0x0416 gives 0xD0 0x96.
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit < 0xD800 || unit >= 0xE000) {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] < 0xE000) {
            // A high and a low surrogate make one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400
            // + 0x200 = 0x1F600. The low one is then stepped over.
            AppendCodePoint(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00),
                            out);
            ++i;
        } else {
            // Only this unit is replaced; the one after it is judged on its own, so a good
            // character there is kept.
            AppendCodePoint(0xFFFD, out);
        }
    }
}

std::string LsdUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendLsdUtf8(text, out);
    return out;
}

bool LsdFile::Faulted(const LsdBits& bits, SourceFailure& failure, LsdPart part) {
    // A reason from the system means the read itself failed; without one the data ended too soon,
    // and `part` says what was being read.
    if (!bits.Reason().empty())
        return SystemFailed(failure, SourceFailure::Step::Read, path_, bits.Reason());
    return FileFaulted(failure, P::LsdCut, path_, bits.FailedAt(), static_cast<long long>(part));
}

// True when `at` lies inside the file; an offset equal to the size is refused already. The failure
// points at `field`, the place in the header that holds the offset, not at the offset itself.
bool LsdFile::PastEnd(std::int64_t at, std::int64_t field, SourceFailure& failure) {
    if (at < file_.Identity().size) return true;
    return FileFaulted(failure, P::SectionPastEnd, path_, field, file_.Identity().size);
}

bool LsdFile::Open(const std::string& utf8Path, SourceFailure& failure) {
    path_ = utf8Path;
    std::string reason;
    if (!file_.Open(utf8Path, reason))
        return SystemFailed(failure, SourceFailure::Step::Open, path_, reason);
    // Each reader keeps its own position, so reading an article between two pages does not move
    // the pages' reader.
    pages_ = std::make_unique<LsdBits>(file_);
    articles_ = std::make_unique<LsdBits>(file_);
    // The order matters: ReadCoding needs the version and the tables' offset that ReadHeader
    // finds.
    return ReadHeader(failure) && ReadCoding(failure);
}

bool LsdFile::ReadHeader(SourceFailure& failure) {
    LsdBits& bits = *pages_;
    bits.Seek(0);
    std::string magic;
    for (int i = 0; i < 8; ++i)
        magic.push_back(static_cast<char>(bits.Read(8)));
    // Seven of the eight characters are compared. The eighth is read all the same, which puts the
    // version number at offset 8.
    if (bits.Failed() || !magic.starts_with(std::string_view("LingVo\0", 7)))
        return FileFaulted(failure, P::LsdHeaderBad, path_, 0);
    const std::uint32_t number = bits.ReadLittle(4);
    version_ = FindLsdVersion(number);
    if (version_ == nullptr) return FileFaulted(failure, P::LsdVersionUnknown, path_, 8, number);
    bits.ReadLittle(4);  // unknown
    bits.ReadLittle(4);  // the checksum
    headingCount_ = bits.ReadLittle(4);
    // Eight bytes of magic and four 4-byte fields come first, so these four offsets stand at 0x18,
    // 0x1C, 0x20 and 0x24. The field constants above must agree with this order of reads.
    annotationOffset_ = bits.ReadLittle(4);
    codingOffset_ = bits.ReadLittle(4);
    articlesOffset_ = bits.ReadLittle(4);
    pagesOffset_ = bits.ReadLittle(4);
    bits.ReadLittle(4);
    // At least 1, even when the stored number is 0, so LsdCards can divide by the page count.
    pageCount_ = bits.ReadLittle(2) + 1;  // the last page's number
    bits.ReadLittle(2);
    sourceLanguage_ = static_cast<std::uint16_t>(bits.ReadLittle(2));
    targetLanguage_ = static_cast<std::uint16_t>(bits.ReadLittle(2));
    name_ = LsdUtf8(ReadUtf16(bits, bits.ReadLittle(1)));
    ReadUtf16(bits, bits.ReadLittle(1));  // the first heading
    ReadUtf16(bits, bits.ReadLittle(1));  // the last heading
    ReadUtf16(bits, bits.ReadLittle(4));  // the letters of the headings' language
    if (version_->number > 0x120000) {
        const std::uint32_t icon = bits.ReadLittle(2);
        // The icon's length is in bytes and is checked before the jump over it, so that Seek is
        // not sent past the end.
        if (icon > bits.BitsLeft() / 8) bits.Cut();
        if (bits.Failed()) return Faulted(bits, failure, LsdPart::Header);
        bits.Seek(bits.Position() + icon);
    }
    if (version_->number > 0x140000) bits.ReadLittle(4);  // a checksum
    mediaIndex_ = bits.ReadLittle(4);
    mediaData_ = bits.ReadLittle(4);
    if (bits.Failed()) return Faulted(bits, failure, LsdPart::Header);
    // For the pages it is the start of the last one that must lie in the file: 3 pages from 0x1000
    // put it at 0x1000 + 2 * 512 = 0x1400. The sum is made in 64 bits, as 32 could wrap round to a
    // small offset that passes.
    if (!PastEnd(annotationOffset_, kAnnotationField, failure) ||
        !PastEnd(codingOffset_, kCodingField, failure) ||
        !PastEnd(articlesOffset_, kArticlesField, failure) ||
        !PastEnd(pagesOffset_ + (pageCount_ - std::int64_t{1}) * kPageSize, kPagesField, failure))
        return false;
    // Lingvo 12 and x3 place their media by the file's own offsets; 11 has none.
    hasMedia_ = version_->number > 0x120000 &&
                static_cast<std::int64_t>(mediaIndex_) + 4 <= file_.Identity().size;
    if (version_->number < 0x140000) mediaData_ = 0;
    return true;
}

bool LsdFile::ReadCoding(SourceFailure& failure) {
    LsdBits& bits = *pages_;
    // The vectors below are filled with push_back, so opening a second file with this object would
    // otherwise add to the first one's tables.
    coding_ = {};
    bits.Seek(codingOffset_, version_->enciphered);
    const bool abbreviations = version_->kind == LsdKind::Abbreviations;
    const std::uint32_t prefixLength = bits.Read(32);
    // A unit takes 16 bits, so a prefix longer than the bits left can hold is damage, found before
    // the loop starts.
    bool bad = prefixLength > bits.BitsLeft() / 16;
    for (std::uint32_t i = 0; !bad && i < prefixLength; ++i) {
        const std::uint32_t unit = bits.Read(16);
        coding_.prefix.push_back(
            static_cast<char16_t>(abbreviations ? unit ^ kAbbreviationPrefixMask : unit));
    }
    const std::uint32_t mask = abbreviations ? kAbbreviationSymbolMask : 0;
    if (!bad) coding_.articleSymbols = ReadLsdSymbols(bits, mask, bad);
    if (!bad) coding_.headingSymbols = ReadLsdSymbols(bits, mask, bad);
    // Once something is wrong the tables after it are skipped: each starts where the one before
    // ended, so they would be read from the wrong place.
    const auto table = [&](LsdCodeTable& t) {
        if (!bad && !bits.Failed()) t.Read(bits, bad);
    };
    table(coding_.articles);
    table(coding_.headings);
    // The two length tables come in opposite orders, and the system order has 32 bits between them
    // that must be passed over. Nothing in the file marks which table is which, so the version's
    // flag decides.
    if (version_->systemTables) {
        table(coding_.postfixLengths);
        bits.Read(32);
        table(coding_.prefixLengths);
    } else {
        table(coding_.prefixLengths);
        table(coding_.postfixLengths);
    }
    coding_.pageReferences = bits.Read(32);
    coding_.articleReferences = bits.Read(32);
    if (bad) return FileFaulted(failure, P::LsdTableBad, path_, bits.Position());
    if (bits.Failed()) return Faulted(bits, failure, LsdPart::Tables);
    // A symbol is a character or a copy: of the prefix the dictionary shares, or of what the
    // text has so far; the copy's length is in the symbol, its start follows it.
    for (const std::uint32_t symbol : coding_.articleSymbols) {
        // Copies start at 3 characters in both codings. In system articles 0x05 copies 8 from the
        // prefix, 0x45 copies 8 from the text, and 0xC1 is the character 0x41. In the others 0x41
        // is itself, and 0x10005 and 0x10045 are the two copies of 8. A system symbol above
        // 0x1007F stays Bad, which fails an article that uses it but not the opening of the file.
        Action action;
        if (version_->systemArticles) {
            if (symbol < 0x40)
                action = {Action::PrefixCopy, symbol + 3};
            else if (symbol < 0x80)
                action = {Action::OwnCopy, symbol - 0x3D};
            else if (symbol - 0x80 <= 0xFFFF)
                action = {Action::Char, symbol - 0x80};
        } else if (symbol < 0x10000) {
            action = {Action::Char, symbol};
        } else if (symbol < 0x10040) {
            action = {Action::PrefixCopy, symbol - 0xFFFD};
        } else {
            // The cap keeps a copy within kLongestCopy, which the room reserved in DecodeText
            // counts on.
            action = {Action::OwnCopy, std::min<std::uint32_t>(symbol - 0x1003D, 0xFFFF)};
        }
        coding_.actions.push_back(action);
    }
    // A table with more codes than there are symbols could yield an index without a symbol.
    // ReadHeading looks its symbols up with no test of its own and relies on this one.
    if (coding_.articles.Size() > coding_.articleSymbols.size() ||
        coding_.headings.Size() > coding_.headingSymbols.size())
        return FileFaulted(failure, P::LsdTableBad, path_, codingOffset_);
    return true;
}

std::uint32_t LsdFile::ReadReference(LsdBits& bits, std::uint32_t most) {
    // The first two bits are either 3, which says that a full 32-bit reference follows, or the top
    // two bits of a short one. With a width of 10, a code of 2 and then 5 in the other eight bits
    // give 2 * 256 + 5 = 517. The width is at least 2, so the shift is never negative.
    const std::uint32_t code = bits.Read(2);
    if (code == 3) return bits.Read(32);
    const int width = std::max(LsdBitLength(most), 2);
    return (code << (width - 2)) | bits.Read(width - 2);
}

// `known` comes in as the heading before and goes out as this one: its first `prefix` characters
// stay and `postfix` new ones follow. From "carbon", a prefix of 3 and the one new character "t"
// make "cart". A false result without bits.Failed() means the data was there but made no sense,
// and ReadPage reports the two differently.
bool LsdFile::ReadHeading(std::u16string& known, LsdHeading& heading) {
    LsdBits& bits = *pages_;
    std::uint32_t prefix = 0, postfix = 0;
    // A prefix longer than the heading before is refused, so the resize below can only shorten.
    // The first heading of a page has nothing before it and must have a prefix of 0.
    if (!coding_.prefixLengths.Decode(bits, prefix) ||
        !coding_.postfixLengths.Decode(bits, postfix) || prefix > known.size())
        return false;
    known.resize(prefix);
    for (std::uint32_t i = 0; i < postfix; ++i) {
        std::uint32_t index = 0;
        if (!coding_.headings.Decode(bits, index)) return false;
        const std::uint32_t symbol = coding_.headingSymbols[index];
        // A heading's symbol is one UTF-16 unit; there are no copies here as in articles.
        if (symbol > 0xFFFF) return false;
        known.push_back(static_cast<char16_t>(symbol));
    }
    heading.article = ReadReference(bits, coding_.articleReferences);
    std::vector<LsdShownChar> shown;
    // One bit says whether a list follows. Its entries are a position of one byte and a character
    // of two, which LsdHeadingLine works into the plain heading. `known` stays without them, as
    // the next heading builds on it.
    if (bits.Read(1) != 0) {
        const std::uint32_t count = bits.Read(8);
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto at = static_cast<std::uint8_t>(bits.Read(8));
            shown.push_back({at, static_cast<char16_t>(bits.Read(16))});
        }
    }
    heading.dsl = LsdHeadingLine(known, shown);
    return !bits.Failed();
}

bool LsdFile::ReadPage(std::uint32_t page, std::vector<LsdHeading>& headings,
                       SourceFailure& failure) {
    LsdBits& bits = *pages_;
    const std::int64_t start = pagesOffset_ + std::int64_t{page} * kPageSize;
    bits.Seek(start);
    const bool leaf = bits.Read(1) != 0;
    bits.Read(16);  // its number
    bits.Read(16);  // the page before
    bits.Read(16);  // its parent
    bits.Read(16);  // the page after
    const std::uint32_t count = bits.Read(16);
    // The flag and the five fields take 81 bits; the headings start at the boundary after them.
    bits.Align();
    if (bits.Failed()) return Faulted(bits, failure, LsdPart::Pages);
    // An inner page is a success that adds nothing, so a caller may go through the pages by number
    // without knowing the tree.
    if (!leaf) return true;
    // Starts empty on each page, so a page can be read without the ones before it.
    std::u16string known;
    for (std::uint32_t i = 0; i < count; ++i) {
        LsdHeading heading;
        // Kept from before the decoding, so that a bad heading is reported where it starts.
        const std::int64_t at = bits.Position();
        if (!ReadHeading(known, heading)) {
            if (bits.Failed()) return Faulted(bits, failure, LsdPart::Pages);
            return FileFaulted(failure, P::LsdHeadingBad, path_, at);
        }
        headings.push_back(std::move(heading));
    }
    return true;
}

bool LsdFile::DecodeText(std::int64_t at, std::size_t limit, LsdPart part, std::u16string& text,
                         SourceFailure& failure) {
    LsdBits& bits = *articles_;
    text.clear();
    if (at >= file_.Identity().size)
        return FileFaulted(failure, P::SectionPastEnd, path_, at, file_.Identity().size);
    bits.Seek(at, version_->enciphered);
    std::uint32_t length = bits.Read(16);
    // 0xFFFF is no length but says that the real one follows in 32 bits; shorter texts spend 16.
    if (length == 0xFFFF) length = bits.Read(32);
    if (bits.Failed()) return Faulted(bits, failure, part);
    const std::size_t most = std::min(limit, kLongestArticle);
    if (length > most) {
        failure = {};
        failure.problem = P::ArticleTooLong;
        failure.path = path_;
        failure.offset = at;
        failure.value = length;
        failure.limit = static_cast<long long>(most);
        return false;
    }
    // The loop stops once `length` is reached, so the last step begins below it and adds at most
    // kLongestCopy. This room therefore suffices for the whole text, and the appends do not move
    // it.
    text.reserve(length + kLongestCopy);
    const std::u16string& prefix = coding_.prefix;
    // A copy's start is written in a fixed number of bits for the whole text: from the prefix's
    // size, or from the final length and not from what is decoded so far. Widths that grew with
    // the text would put the reader out of step.
    const int prefixBits = LsdBitLength(static_cast<std::uint32_t>(prefix.size()));
    const int ownBits = LsdBitLength(length);
    while (text.size() < length) {
        std::uint32_t index = 0;
        // Data that ran out is told apart from a code that has no action: the first is a cut file,
        // the second a bad article.
        if (!coding_.articles.Decode(bits, index) || index >= coding_.actions.size()) {
            if (bits.Failed()) return Faulted(bits, failure, part);
            return FileFaulted(failure, P::LsdArticleBad, path_, at);
        }
        const Action action = coding_.actions[index];
        if (action.kind == Action::Char) {
            text.push_back(static_cast<char16_t>(action.value));
            continue;
        }
        if (action.kind == Action::Bad) return FileFaulted(failure, P::LsdArticleBad, path_, at);
        const bool fromPrefix = action.kind == Action::PrefixCopy;
        const std::size_t size = fromPrefix ? prefix.size() : text.size();
        const std::uint32_t start = bits.Read(fromPrefix ? prefixBits : ownBits);
        if (bits.Failed()) return Faulted(bits, failure, part);
        if (start > size) return FileFaulted(failure, P::LsdArticleBad, path_, at);
        // A copy that would run past its source is shortened. With the text "abc", a start of 1
        // and a length of 5, it takes just "bc" and gives "abcbc"; it does not go on into the
        // characters it is adding. A start equal to the size adds nothing.
        const std::size_t take = std::min<std::size_t>(action.value, size - start);
        // A copy of the text itself is of what it has already: append takes it before it grows.
        text.append(fromPrefix ? prefix : text, start, take);
    }
    return true;
}

bool LsdFile::ReadArticle(std::uint32_t reference, std::size_t limit, std::u16string& text,
                          SourceFailure& failure) {
    // References count from the start of the articles; the sum is made in 64 bits so that a large
    // one cannot wrap back into the file.
    return DecodeText(std::int64_t{articlesOffset_} + reference, limit, LsdPart::Article, text,
                      failure);
}

bool LsdFile::ReadAnnotation(std::size_t limit, std::u16string& text, SourceFailure& failure) {
    // The annotation is coded like an article, but its offset is already from the start of the
    // file.
    return DecodeText(annotationOffset_, limit, LsdPart::Annotation, text, failure);
}

bool LsdFile::ListMedia(std::vector<LsdMedium>& media, SourceFailure& failure) {
    media.clear();
    if (!hasMedia_) return true;
    LsdBits& bits = *articles_;
    bits.Seek(mediaIndex_);
    const std::uint32_t count = bits.ReadLittle(4);
    // Each medium's entry takes 17 bytes at least.
    if (count > bits.BitsLeft() / 8 / 17) bits.Cut();
    if (bits.Failed()) return Faulted(bits, failure, LsdPart::MediaList);
    for (std::uint32_t i = 0; i < count; ++i) {
        LsdMedium medium;
        const std::int64_t at = bits.Position();
        medium.name = LsdUtf8(ReadUtf16(bits, bits.ReadLittle(1)));
        medium.offset = bits.ReadLittle(4);
        bits.ReadLittle(4);
        medium.size = bits.ReadLittle(4);
        medium.stored = bits.ReadLittle(4);
        if (bits.Failed()) return Faulted(bits, failure, LsdPart::MediaList);
        // An entry of no size is left out before its place is checked, so its offset cannot fail
        // the list.
        if (medium.size == 0) continue;
        // Checked here for the whole stored stream, before ReadMedium reserves memory of that
        // size. The failure points at the entry in the list, not at the medium.
        if (std::int64_t{mediaData_} + medium.offset + medium.stored > file_.Identity().size)
            return FileFaulted(failure, P::SectionPastEnd, path_, at, file_.Identity().size);
        media.push_back(std::move(medium));
    }
    return true;
}

bool LsdFile::ReadMedium(const LsdMedium& medium, std::byte* into, SourceFailure& failure) {
    std::string stored(medium.stored, '\0');
    std::string reason;
    const std::int64_t at = std::int64_t{mediaData_} + medium.offset;
    const std::int64_t got = file_.ReadAt(stored.data(), stored.size(), at, reason);
    if (got < 0) return SystemFailed(failure, SourceFailure::Step::Read, path_, reason);
    // A short read is a cut file, reported at the first byte that is not there.
    if (got != static_cast<std::int64_t>(stored.size()))
        return FileFaulted(failure, P::LsdCut, path_, at + got,
                           static_cast<long long>(LsdPart::Medium));
    // zlib takes the room in `into` through `size` and leaves there the bytes it wrote. A stream
    // that inflates to more than medium.size gives an error, and one that inflates to less is
    // caught by comparing the sizes.
    uLongf size = medium.size;
    const int result = uncompress(reinterpret_cast<Bytef*>(into), &size,
                                  reinterpret_cast<const Bytef*>(stored.data()),
                                  static_cast<uLong>(stored.size()));
    if (result != Z_OK || size != medium.size)
        return FileFaulted(failure, P::LsdMediumBad, path_, at, 0, medium.name);
    return true;
}

}  // namespace tolvek
