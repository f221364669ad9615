#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dsl_card_reader.h"

// The mistakes in a card body's markup that the format's own compiler reports: tags not closed
// or closed without opening, unknown names and colours, tags where the format allows none (in
// references, media, transcription, preview), malformed names and attributes. Only what the
// format's documentation calls wrong is told; the card is read all the same. Tags may span the
// lines of one card, so what stays open is told at its end. What a line shows without its tags
// ("~" with nothing to stand for, a "\" at its end, "#", "@") formats/dsl_card_check.h finds.
namespace tolvek {

class DslMarkupCheck {
  public:
    // One body line, `indent` blanks already taken off its start; `number` is its line, `cuts`
    // the notes taken out of it (counted from the indent's start). Findings go to `out`.
    void Line(std::string_view text, long long number, std::size_t indent,
              const std::vector<DslCut>& cuts, std::vector<DslProblem>& out);
    // The card's end: a finding for each tag still open, where it was opened.
    void Finish(std::vector<DslProblem>& out);

  private:
    struct Open {
        std::size_t slot = 0;  // the tag's place in the table of tags
        long long line = 0;
        std::size_t at = 0;    // its byte in its line, until the line's end gives its column
        long long column = 0;  // 0 while `at` stands
        bool closed = false;   // closed while a later one stays open
    };
    struct Zones {
        int reference = 0;  // [ref] and <<
        int url = 0;
        int media = 0;  // [s] and [video]
        int preview = 0;
        int transcription = 0;
        int indexed = 0;  // [trn] [ex] [com]
    };
    std::size_t Tag(std::string_view text, std::size_t at);
    // `inPlace`: not told already as out of place, so that one mistake is told once.
    void OpenTag(std::size_t slot, std::string_view raw, std::size_t at, bool inPlace);
    void CloseTag(std::size_t slot, std::string_view raw, std::size_t at);
    // Whether an opening tag stands where the zones open there allow none, or not this one;
    // tells why. Closing tags are never out of place: their opening one was told.
    bool OutOfPlace(std::size_t slot, std::string_view raw, std::size_t at);
    void Attributes(std::size_t slot, std::string_view raw, std::string_view arguments,
                    std::size_t at);
    void Push(std::size_t slot, std::size_t at);
    bool Pop(std::size_t slot);  // false when none of the tag is open
    void Count(std::size_t slot, int step);
    void Report(DslProblem::Kind kind, std::size_t at, std::string text);
    // Hands a finding on, or past a card's first kMostToldOfKind of its kind counts it: the log
    // tells ten of a kind anyway, and a made-up card may hold millions.
    void Add(DslProblem problem, std::vector<DslProblem>& out);
    static constexpr long long kMostToldOfKind = 1000;
    long long ColumnOf(std::size_t at);

    std::vector<Open> open_;
    std::size_t columned_ = 0;  // the first of open_ whose column is not counted yet
    // Where in open_ the open tags of each name are, by the name's place in the table of tags:
    // a card of many open tags is not searched for each one.
    static constexpr std::size_t kSlots = 32;
    std::array<std::vector<std::size_t>, kSlots> openOf_;
    Zones zones_;
    // The line being read, for columns; the last column counted, so that each line is counted
    // once however many findings it holds.
    std::string_view text_;
    long long number_ = 0;
    std::size_t indent_ = 0;
    const std::vector<DslCut>* cuts_ = nullptr;
    std::size_t countedTo_ = 0;
    long long countedColumn_ = 1;
    std::vector<DslProblem>* out_ = nullptr;
    // Of this card, by kind: how many were handed on, and the one that counts the rest.
    std::array<long long, DslProblem::kKinds> told_{};
    std::array<DslProblem, DslProblem::kKinds> untold_{};
};

}  // namespace tolvek
