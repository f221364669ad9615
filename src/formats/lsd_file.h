#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/lsd_bits.h"
#include "formats/lsd_tables.h"
#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

// What a Lingvo dictionary (.lsd) is, by the version its header names.
enum class LsdKind { User, System, Abbreviations };

struct LsdVersion {
    std::uint32_t number = 0;
    std::string_view lingvo;  // the Lingvo it came with: "11", "12", "x3", "x5", "x6"
    LsdKind kind = LsdKind::User;
    bool systemTables = false;    // the length tables in the system dictionaries' order
    bool systemArticles = false;  // articles coded as the system dictionaries' are
    bool enciphered = false;      // tables and articles enciphered (Lingvo x6's system ones)
};

// The version of that number; nullptr for one this reader does not know.
const LsdVersion* FindLsdVersion(std::uint32_t number);

// The part of the file a read was in, for the failure's words (SourceFailure::value).
enum class LsdPart { Header, Tables, Pages, Article, Annotation, MediaList, Medium };

// UTF-16 as UTF-8; a lone surrogate as U+FFFD.
std::string LsdUtf8(std::u16string_view text);
void AppendLsdUtf8(std::u16string_view text, std::string& out);

// One heading of a page: its text as a DSL headword line writes it ("{…}" the parts shown but
// not found by, "\" before a character that is plain text) and where its article is.
struct LsdHeading {
    std::u16string dsl;
    std::uint32_t article = 0;
};

// A picture or sound the dictionary holds in itself.
struct LsdMedium {
    std::string name;  // UTF-8, as a card's "[s]" names it
    std::uint32_t offset = 0;
    std::uint32_t size = 0;    // inflated
    std::uint32_t stored = 0;  // zlib's stream
};

// A Lingvo compiled dictionary: its header, the tables its headings and articles are coded
// with, the pages of headings (a tree of 512-byte pages whose leaves hold the headings in
// order, each coded against the one before), the articles, and the media after the pages.
// Reads go through the file a block at a time.
class LsdFile {
  public:
    static constexpr std::int64_t kPageSize = 512;

    bool Open(const std::string& utf8Path, SourceFailure& failure);
    bool Close(std::string& reason) { return file_.Close(reason); }
    const FileIdentity& Identity() const { return file_.Identity(); }

    const LsdVersion& Version() const { return *version_; }
    const std::string& Name() const { return name_; }  // UTF-8
    std::uint16_t SourceLanguage() const { return sourceLanguage_; }
    std::uint16_t TargetLanguage() const { return targetLanguage_; }
    std::uint32_t HeadingCount() const { return headingCount_; }
    std::uint32_t PageCount() const { return pageCount_; }

    // The headings of page `page` (none for an inner page) appended to `headings`.
    bool ReadPage(std::uint32_t page, std::vector<LsdHeading>& headings, SourceFailure& failure);
    // The article at `reference` (from the articles' start), its DSL markup; one of more than
    // `limit` code units is refused unread.
    bool ReadArticle(std::uint32_t reference, std::size_t limit, std::u16string& text,
                     SourceFailure& failure);
    bool ReadAnnotation(std::size_t limit, std::u16string& text, SourceFailure& failure);

    // The media the dictionary holds; none before Lingvo 12.
    bool ListMedia(std::vector<LsdMedium>& media, SourceFailure& failure);
    // A medium's bytes into `into`, which has room for its size.
    bool ReadMedium(const LsdMedium& medium, std::byte* into, SourceFailure& failure);

  private:
    // What an article's symbol stands for.
    struct Action {
        enum Kind : std::uint8_t { Bad, Char, PrefixCopy, OwnCopy } kind = Bad;
        std::uint32_t value = 0;  // the character, or the copy's length
    };
    struct Coding {
        std::u16string prefix;
        std::vector<std::uint32_t> articleSymbols, headingSymbols;
        std::vector<Action> actions;  // of each article symbol
        LsdCodeTable articles, headings, prefixLengths, postfixLengths;
        std::uint32_t pageReferences = 0, articleReferences = 0;
    };

    bool ReadHeader(SourceFailure& failure);
    bool ReadCoding(SourceFailure& failure);
    bool DecodeText(std::int64_t at, std::size_t limit, LsdPart part, std::u16string& text,
                    SourceFailure& failure);
    bool ReadHeading(std::u16string& known, LsdHeading& heading);
    std::uint32_t ReadReference(LsdBits& bits, std::uint32_t most);
    bool PastEnd(std::int64_t at, std::int64_t field, SourceFailure& failure);
    // The failure of a read of `bits` that went wrong: the file's end, the system, or `problem`
    // at `offset`.
    bool Faulted(const LsdBits& bits, SourceFailure& failure, LsdPart part);

    std::string path_;
    ReadOnlyFile file_;
    std::unique_ptr<LsdBits> pages_;     // the headings' reader
    std::unique_ptr<LsdBits> articles_;  // the articles' and media's
    const LsdVersion* version_ = nullptr;
    std::string name_;
    std::uint16_t sourceLanguage_ = 0, targetLanguage_ = 0;
    std::uint32_t headingCount_ = 0, pageCount_ = 0;
    std::uint32_t annotationOffset_ = 0, codingOffset_ = 0, articlesOffset_ = 0, pagesOffset_ = 0;
    std::uint32_t mediaIndex_ = 0, mediaData_ = 0;
    bool hasMedia_ = false;
    Coding coding_;
};

}  // namespace tolvek
