#pragma once

#include <deque>
#include <string>
#include <vector>

#include "formats/dsl_lines.h"
#include "formats/source_notice.h"

// A DSL file's cards, one at a time, as entries: each headword of a card (each way its optional
// parts let it be found) an entry with the card's body as HTML. Only the card being read is
// held, so a file of any size streams through.
namespace tolvek {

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

// Something in the file that gives no entry; the reader goes on after it.
struct DslProblem {
    NoticeKind kind = NoticeKind::DslBodyWithoutHeadword;
    long long line = 0;  // where it begins
    std::string quote;   // the line it is about, as NoticeQuote cuts it
    bool atEnd = false;  // HeadwordWithoutBody: the file's end follows, not an empty line
};

class DslCardReader {
  public:
    explicit DslCardReader(DslLineSource& lines);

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
    };
    struct Item {
        bool problem = false;
        DslEntry entry;
        DslProblem issue;
    };

    bool Fetch(Line& line);  // the next line with comments taken out; false at the end
    void ReadCard();         // fills items_ from the next card, or sets ended_
    void Directive(const std::string& text);
    void BuildCard();
    void AddProblem(NoticeKind kind, long long line, std::string_view about = {});
    void AddEntries(const std::string& headwordLine, long long number, std::string_view tilde,
                    const std::string& bodyHtml);

    DslLineSource& lines_;
    DslHeaders headers_;
    std::deque<Item> items_;
    Line lookahead_;
    bool haveLookahead_ = false;
    bool headersRead_ = false;
    bool ended_ = false;
    long long number_ = 0;
    bool inComment_ = false;
    long long commentLine_ = 0;
    std::vector<Line> headwords_;
    std::vector<Line> body_;
};

}  // namespace tolvek
