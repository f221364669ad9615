#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/dsl_headword_set.h"
#include "formats/dsl_lines.h"
#include "formats/dsl_markup.h"

// A DSL file's cards, one at a time, as entries: each headword of a card (each way its optional
// parts let it be found) an entry with the card's body as HTML. Only the card being read is
// held, so a file of any size streams through.
namespace tolvek {

class DslAbbreviations;
class DslMarkupCheck;
struct DslHeadword;
class DslLinkCheck;
struct DslLineMistake;

struct DslHeaders {
    std::string name;              // #NAME
    std::string indexLanguage;     // #INDEX_LANGUAGE
    std::string contentsLanguage;  // #CONTENTS_LANGUAGE
    std::string sourceCodePage;    // #SOURCE_CODE_PAGE, as written
};

struct DslEntry {
    std::string word;
    std::string definition;  // one line of HTML
    long long line = 0;      // the headword's line
};

// Something in the file that the author should know of; the reader goes on after it.
struct DslProblem {
    enum class Kind {
        BodyWithoutHeadword,  // indented lines that follow no headword
        HeadwordWithoutBody,  // headword lines that the end follows
        NothingToFind,        // a headword that is all unsorted part
        CommentNotClosed,     // "{{" without "}}" to the end
        BlankLineInCard,      // among the headwords, between them and the body, or in the body
        IncludeMissing,       // "#INCLUDE" of a file that does not open
        IncludeRecursive,     // "#INCLUDE" of a file being read
        IncludeRepeated,      // "#INCLUDE" of a file read already
        UnknownCodePage,      // "#SOURCE_CODE_PAGE" of a name the format does not know
        UnknownLanguage,      // "#INDEX_LANGUAGE" or "#CONTENTS_LANGUAGE" likewise
        UnknownDirective,     // a header line whose keyword the format does not know
        // The body's markup, as the format's compiler checks it
        TagNotClosed,        // an open tag without its closing one to the card's end
        CloseWithoutOpen,    // a closing tag (or ">>") that closes nothing open
        UnknownTag,          // a tag of a name the format does not know
        UnknownColour,       // "[c name]" of a colour the format does not know
        TagOutOfPlace,       // a tag where the format allows none, or not that one
        TagRepeated,         // a tag opened again inside itself
        MalformedTag,        // no name, a bad character in it, a "[" or "]" without its pair
        BadTagAttribute,     // a tag's attributes missing, unknown, empty or badly quoted
        UnknownTagLanguage,  // "[lang]" of a language the format does not know
        // Mistakes of headwords, cards and the header that the format's compiler tells
        OptionalNotClosed,    // "(" without ")" in a headword
        UnsortedNotClosed,    // "{" without "}" in a headword
        OptionalNotOpened,    // ")" without "(" in a headword
        UnsortedNotOpened,    // "}" without "{" in a headword
        OptionalReopened,     // "(" inside an optional part
        UnsortedReopened,     // "{" inside an unsorted part
        OnlyOptional,         // a headword that is all optional part
        TagInHeadword,        // a tag that works in bodies only ([b], [i], [u], [m])
        EmptyUnsorted,        // "{}" in a headword
        HeadwordTooLong,      // a headword of more than 246 characters
        HeadwordTwiceInCard,  // a headword twice in one card
        HeadwordRepeated,     // a headword of an earlier card again
        BackslashAtLineEnd,   // "\\" that ends a line: it escapes nothing
        CommentNotOpened,     // "}}" without "{{"
        WordTooLong,          // a word of a body of more than 255 characters
        HashInLine,           // "#" after a line's start, not escaped
        DirectiveNotAtStart,  // a directive after a card of its file
        AtMisplaced,          // "@" that opens no sub-card, not escaped
        SubcardEmpty,         // a sub-card ("@") without lines
        SubcardNotClosed,     // sub-cards that no lone "@" closes
        SubheadingEmpty,      // a lone "@" that closes no sub-card
        TildeWithoutText,     // "~" where the headword has no text
        DirectiveMissing,     // no #NAME, #INDEX_LANGUAGE or #CONTENTS_LANGUAGE
        NameTooLong,          // a #NAME of more than 255 characters
        DirectiveValueEmpty,  // a directive with an empty value
        ValueNotQuoted,       // a directive's value not in quotes
        DirectiveEmpty,       // a lone "#"
        DirectiveMalformed,   // a directive line of no known form
        DirectiveRepeated,    // a directive given again with another value
        // The text's own faults, each told where it stands:
        BadBytes,            // bytes that are no text in the file's encoding
        SuspendedReference,  // a reference to a word that is no headword of the dictionary
    };
    static constexpr int kKinds = static_cast<int>(Kind::SuspendedReference) + 1;
    Kind kind = Kind::BodyWithoutHeadword;
    long long line = 0;    // where it begins; 0 for the whole dictionary
    long long column = 1;  // 1-based, in characters of the line as written; 0 when unknown
    std::string file;      // the included file it is in (UTF-8), empty for the dictionary itself
    std::string text;      // what happened, in the log's language, quoting the line
    // How many of its kind it stands for: past a file's first thousand bad places, or the
    // first thousand suspended references, the rest come as one.
    long long count = 1;
};

// A note "{{…}}" taken out of a line: where it stood in what is left, and how many characters it
// took, so that a finding's column is the one the author sees.
struct DslCut {
    std::size_t at = 0;
    long long characters = 0;
};

// Opens the files that "#INCLUDE" names.
class DslIncludes {
  public:
    virtual ~DslIncludes() = default;
    struct Opened {
        std::unique_ptr<DslLineSource> lines;  // null when the file does not open
        std::string path;                      // as findings name it (UTF-8)
        std::string identity;                  // the same for every name of one file
        std::string reason;                    // why it did not open
    };
    // `name` as the directive writes it, relative to the file `from` (a path Opened gave, or
    // empty for the dictionary itself).
    virtual Opened Open(const std::string& from, const std::string& name) = 0;
    // The identity of the dictionary itself, so that it cannot include itself.
    virtual std::string MainIdentity() = 0;
};

class DslCardReader {
  public:
    explicit DslCardReader(DslLineSource& lines);
    ~DslCardReader();

    // Before the first Next(): where "#INCLUDE" finds its files (none: it is read as an
    // unopened file), and the abbreviations "[p]" labels name.
    void SetIncludes(DslIncludes* includes) { includes_ = includes; }
    void SetAbbreviations(const DslAbbreviations* abbreviations) { abbreviations_ = abbreviations; }

    // Whether the entries' definitions are wanted (the words pass wants none): without them
    // the bodies are read but not written as HTML.
    void SetBodiesWanted(bool wanted) { bodiesWanted_ = wanted; }

    // Whether the header must name the dictionary and its languages, as a dictionary's does
    // (an abbreviations file's is not checked).
    void SetHeadersRequired(bool required) { headersRequired_ = required; }
    // Whether every headword and body line (its markup too) is checked for the mistakes the
    // format's compiler tells, and the headwords gathered to be checked as a whole at the end
    // (a headword of two cards): once a reading has told them, a later one need not spend the
    // time.
    void SetChecksWanted(bool wanted) { checksWanted_ = wanted; }
    // Whether the references of the cards are checked, against the headwords' set: they are
    // told after the last card.
    void SetLinksChecked(bool checked);

    enum class Step { Entry, Problem, End };
    // The next entry or problem, in the file's order; the entries of one card come in its
    // headwords' order, the entries of its subentries ("@") after them.
    Step Next(DslEntry& entry, DslProblem& problem);

    // Reads up to the first card, so that the headers are known.
    const DslHeaders& ReadHeaders();

    // The room of the longest line a reading without bodies met, its pages already the
    // program's: the next reading decodes that line into it instead of into new ones.
    std::string TakeSpareRoom() { return std::move(spare_); }

  private:
    struct Line {
        std::string text;
        long long number = 0;
        std::size_t input = 0;      // index into inputs_
        std::size_t indent = 0;     // of a body line: the blanks before its text
        std::uint32_t ordinal = 0;  // of the line in the reading, over every file
        bool escapedBlank = false;  // of a headword: its last blank, trimmed, was escaped
        std::vector<DslCut> cuts;   // the notes taken out of it, in its order
    };
    struct Input {
        std::unique_ptr<DslLineSource> owned;
        DslLineSource* lines = nullptr;
        std::string path;  // empty for the dictionary
        std::string identity;
        long long number = 0;
        bool inComment = false;
        long long commentLine = 0;
        bool cardSeen = false;  // a directive after it is not at the file's start
    };
    // A run of lines of one file, so that an ordinal tells its file and line.
    struct Stretch {
        std::uint32_t ordinal = 0;
        std::size_t input = 0;
        long long number = 0;
    };
    // The directives a dictionary gives once: whether met, and whether given a value.
    enum Header { kName, kIndexLanguage, kContentsLanguage, kCodePage, kHeaders };
    struct Item {
        bool problem = false;
        std::string word;
        long long line = 0;
        std::shared_ptr<std::string> definition;  // one for every headword of a card
        DslProblem issue;
    };
    enum class Fetched { Line, FileEnd, End };

    Fetched Fetch(Line& line);  // the next line with comments taken out
    Fetched FetchRaw(Line& line);
    void ReadCard();  // fills items_ from the next card, or sets ended_
    // Frees the room of a long line; in the words pass the largest is kept (spare_).
    void Release(std::string& room);
    void Directive(const Line& line);
    void Include(const Line& line, const std::string& name);
    void BuildCard();
    // A value of a header: kept once given, another value told of and left.
    void SetHeader(Header header, const Line& line, std::string_view keyword,
                   const std::string& value);
    bool DirectiveForm(const Line& line, std::string_view keyword);
    void AddProblem(DslProblem::Kind kind, const Line& at, std::string text, long long column = 1);
    void AddProblem(DslProblem::Kind kind, long long line, std::size_t input, std::string text,
                    long long column = 1);
    long long ColumnOf(const Line& line, std::size_t at) const;
    void AddMistakes(const Line& line, std::size_t from);
    void CheckHeadwords();
    void NoteHeadwords(const std::vector<DslHeadword>& headwords);
    void FinishReading();  // what is told of the file as a whole
    void AddEntries(const Line& headwordLine, const DslHeadword& headword,
                    const std::shared_ptr<std::string>& bodyHtml);
    // Headwords that give no entry (a card or sub-card without body) are still what a
    // reference may name: a finding must not follow from another.
    void NoteUnreadHeadword(const Line& line, std::string_view tilde);
    void AddReferences(const Line& line, std::string_view tilde);
    void AddBadPlaces(std::string_view raw, long long number, std::size_t input,
                      std::size_t bomBytes);
    void AddMany(DslProblem::Kind kind, long long count, std::size_t input, std::string text);
    bool TellMissing();  // the next suspended reference into items_, false when none is left

    std::vector<Input> inputs_;         // every file met, the dictionary first
    std::vector<std::size_t> reading_;  // the stack of files being read, innermost last
    DslIncludes* includes_ = nullptr;
    const DslAbbreviations* abbreviations_ = nullptr;
    bool bodiesWanted_ = true;
    DslHeaders headers_;
    // Given from items_[itemsTaken_] on; both are emptied when all are given.
    std::vector<Item> items_;
    std::vector<Item> cardOthers_;  // a card's findings while its markup findings go among them
    std::size_t itemsTaken_ = 0;
    DslMarkupWriter card_{{}};  // kept from card to card, with the room of its looks
    std::string spare_;
    Line lookahead_;
    bool haveLookahead_ = false;
    bool headersRead_ = false;
    bool ended_ = false;
    std::string raw_;
    std::vector<Line> headwords_;
    std::vector<Line> body_;
    // Kept from card to card, with the room they took.
    std::unique_ptr<DslMarkupCheck> cardCheck_;
    std::unique_ptr<DslMarkupCheck> subentryCheck_;
    std::vector<DslProblem> markup_;
    bool headersRequired_ = false;
    bool headerSeen_[kHeaders] = {};
    bool headerGiven_[kHeaders] = {};
    bool checksWanted_ = true;
    DslHeadwordSet headwordSet_;
    std::uint32_t ordinal_ = 0;
    std::vector<Stretch> stretches_;
    std::vector<DslLineMistake> mistakes_;  // of the line being checked
    // The card's words, kept from card to card so that their room is made once.
    struct CardWord {
        std::uint64_t hash;
        std::size_t line;  // index into headwords_
        bool exact;
    };
    std::vector<DslHeadword> cardHeadwords_;
    std::vector<CardWord> cardWords_;
    std::vector<std::size_t> cardRepeats_;
    std::unique_ptr<DslLinkCheck> links_;
    long long missingTold_ = 0;
    std::vector<std::size_t> badPlaces_;
};

}  // namespace tolvek
