#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dsl_headword.h"

// Which references of a DSL dictionary lead to no headword of it: "Suspended reference", as the
// format's compiler calls them. A reference may name a card that comes later, so the answer is
// known only once every card is read: the references are kept until then, each in 16 bytes and
// its word. A target is a headword when the set of them holds it as written or in the case a
// viewer would also find it by (all small, all capital, the first letter capital or small): the
// compiler asks for the case as written, but a finding must be one for every reader.
namespace tolvek {

class DslHeadwordSet;

class DslLinkCheck {
  public:
    // Where a reference stands: the file (an index the caller keeps), its line and column.
    struct Place {
        std::uint32_t input = 0;
        std::uint32_t column = 0;
        long long line = 0;
    };
    struct Missing {
        Place place;
        std::string word;
    };

    // A headword of more optional parts than its words give every choice of
    // (DslHeadword::parts): a reference is matched against each choice of them.
    void AddParts(const std::vector<DslHeadwordPart>& parts);
    // A reference's word as ForEachDslReference gives it.
    void AddReference(std::string_view word, const Place& place);

    // After the last card, with `headwords` finished: the references left without a headword,
    // in the order they were added, one at a time; false when none is left.
    bool NextMissing(const DslHeadwordSet& headwords, Missing& missing);

  private:
    struct Pending {
        std::uint32_t line;
        std::uint32_t column;
        std::uint32_t wordAt;  // into words_
        std::uint16_t input;
        std::uint16_t wordLength;
    };
    // Marks the references whose word the set holds as written, all at once.
    void Resolve(const DslHeadwordSet& headwords);
    bool Found(const DslHeadwordSet& headwords, const Pending& pending) const;
    bool FoundInParts(std::string_view word) const;

    std::vector<Pending> pending_;
    std::string words_;
    std::size_t next_ = 0;
    bool resolved_ = false;
    std::vector<bool> held_;  // by pending_'s index, after Resolve
    // The parts of such headwords, upper case and without blanks; past kMostParts of them the
    // check tells nothing rather than guess.
    std::vector<std::vector<DslHeadwordPart>> parts_;
    // Past what the places and words can hold, or kMostPending references, the check tells
    // nothing more: a reference not kept is one not told, never one told wrong.
    bool unsure_ = false;
    bool full_ = false;
    static constexpr std::size_t kMostParts = 1024;
    static constexpr std::size_t kMostPending = std::size_t{1} << 22;
};

}  // namespace tolvek
