#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/html_writer.h"

// A DSL card's markup as one line of HTML with the same look:
//   [b] [i] [u] [sub] [sup]      the HTML tags of those names
//   [c colour] [c]               <font color='colour'>, green when no colour is named
//   [p]                          a label: green italics
//   [']                          the stressed vowel, in red
//   [m] [m0]..[m9] [/m]          a block indented by N em (each [mN] also starts a new block)
//   [br]                         <br>
//   [s]file[/s] [video]..        the media reference <5>file</5>
//   [ref] [url] <<word>>         the text they hold
//   [ex] [com] [trn] [!trs] [*] [t] [lang ..] [preview]   no look of their own: their text
// and the card's commands: "\" shows the next character as it is ("\ " a space HTML keeps),
// "~" is the headword, "^" turns the next letter's case (so "^~" is the headword with its first
// letter's case turned), runs of blanks are one space. A "[" that starts no tag the language
// knows is shown as written, a close tag that closes nothing is dropped, and crossed tags are
// closed and reopened, so the HTML is balanced whatever the card holds.
namespace tolvek {

class DslAbbreviations;

class DslMarkupWriter {
  public:
    // `headword` is what "~" stands for.
    explicit DslMarkupWriter(std::string_view headword);
    DslMarkupWriter(const DslMarkupWriter&) = delete;
    DslMarkupWriter& operator=(const DslMarkupWriter&) = delete;
    // The abbreviations whose full forms "[p]" labels show as their title; none when null.
    void SetAbbreviations(const DslAbbreviations* abbreviations) { abbreviations_ = abbreviations; }
    // Begins another body, keeping the room of the looks it opened for the next.
    void Restart(std::string_view headword);

    // One line of the body, its leading blanks already taken off; lines after the first
    // begin a new line of the card.
    void AddLine(std::string_view line);
    // A line of HTML made elsewhere (a subentry's headword), as it is.
    void AddHtml(std::string_view html);
    // The HTML, with every tag still open closed.
    std::string Finish();

  private:
    void BeginLine();
    void Text(std::string_view text);  // escaped, after a pending blank
    void Visible();                    // writes a pending blank; the block now holds text
    // `lasting`: the look outlives the writer, and is kept by reference.
    void OpenInline(std::string_view name, const HtmlLook& look, bool lasting);
    void StartBlock(int margin);  // margin < 0: only end the current one
    // Reads the tag at line[pos] ('['); returns its length, 0 when none stands there.
    std::size_t Tag(std::string_view line, std::size_t pos);
    // The media reference of an [s] or [video] whose open tag ends at line[end]; its length from
    // `pos`, 0 when it names no file.
    std::size_t Media(std::string_view line, std::size_t pos, std::size_t end,
                      std::string_view name);
    // A reference's edge: "[ref]", "<<" and their ends.
    void Reference(std::string_view name, bool closing);
    void Headword(bool turnFirstLetter);

    std::string headword_;
    const DslAbbreviations* abbreviations_ = nullptr;
    std::string out_;
    HtmlWriter writer_{out_};
    int margin_ = -1;  // the open block's, -1 when none
    bool pendingBlank_ = false;
    bool blockStart_ = true;  // nothing shown since the last line break or block edge
    bool inReference_ = false;
    int lines_ = 0;
    std::size_t lastLength_ = 0;  // of the HTML Finish last gave
};

// A whole body at once.
std::string DslBodyToHtml(const std::vector<std::string>& lines, std::string_view headword,
                          const DslAbbreviations* abbreviations = nullptr);

// The case of one character turned, for Latin, Greek and Cyrillic letters; others unchanged.
char32_t TurnedCase(char32_t c);

}  // namespace tolvek
