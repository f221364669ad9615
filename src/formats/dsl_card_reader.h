#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "formats/dsl_lines.h"

// A DSL file's cards, one at a time, as entries: each headword of a card (each way its optional
// parts let it be found) an entry with the card's body as HTML. Only the card being read is
// held, so a file of any size streams through.
namespace tolvek {

class DslAbbreviations;
class DslLinkCheck;
class DslHeadwordSet;
struct DslHeadword;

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
        // The text's own faults, each told where it stands:
        BadBytes,            // bytes that are no text in the file's encoding
        SuspendedReference,  // a reference to a word that is no headword of the dictionary
    };
    Kind kind = Kind::BodyWithoutHeadword;
    long long line = 0;    // where it begins
    long long column = 0;  // in characters of the line, when it says
    std::string file;      // the included file it is in (UTF-8), empty for the dictionary itself
    std::string text;      // what happened, in the log's language, quoting the line
    // How many of its kind it stands for: past a file's first thousand bad places, or the
    // first thousand suspended references, the rest come as one.
    long long count = 1;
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

    // Whether the references of the cards are checked (a reading that tells its notices):
    // they are told after the last card.
    void SetLinksChecked(bool checked);

    enum class Step { Entry, Problem, End };
    // The next entry or problem, in the file's order; the entries of one card come in its
    // headwords' order, the entries of its subentries ("@") after them.
    Step Next(DslEntry& entry, DslProblem& problem);

    // Reads up to the first card, so that the headers are known.
    const DslHeaders& ReadHeaders();

  private:
    struct Line {
        std::string text;
        long long number = 0;
        std::size_t input = 0;   // index into inputs_
        std::size_t indent = 0;  // of a body line: the blanks before its text
        // Where notes "{{…}}" were taken out of the text: the byte they stood before, and
        // how many characters they were, so that columns count the line as written.
        std::vector<std::pair<std::size_t, std::size_t>> cuts;
    };
    struct Input {
        std::unique_ptr<DslLineSource> owned;
        DslLineSource* lines = nullptr;
        std::string path;  // empty for the dictionary
        std::string identity;
        long long number = 0;
        bool inComment = false;
        long long commentLine = 0;
    };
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
    void Directive(const Line& line);
    void Include(const Line& line, const std::string& name);
    void BuildCard();
    void AddProblem(DslProblem::Kind kind, const Line& at, std::string text);
    void AddProblem(DslProblem::Kind kind, long long line, std::size_t input, std::string text);
    void AddEntries(const Line& headwordLine, std::string_view tilde,
                    const std::shared_ptr<std::string>& bodyHtml);
    void AddHeadwords(const DslHeadword& headword);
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
    std::deque<Item> items_;
    Line lookahead_;
    bool haveLookahead_ = false;
    bool headersRead_ = false;
    bool ended_ = false;
    std::string raw_;
    std::vector<Line> headwords_;
    std::vector<Line> body_;
    std::unique_ptr<DslLinkCheck> links_;
    std::unique_ptr<DslHeadwordSet> headwordSet_;
    long long missingTold_ = 0;
    std::vector<std::size_t> badPlaces_;
};

}  // namespace tolvek
