#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvek {

// The words a DSL dictionary's headwords are found by, as 64-bit hashes with where each was
// met: 12 bytes a word, so that a dictionary of millions of headwords is checked as a whole
// (a headword of two cards, a link to a word that is no headword) in a few tens of megabytes.
// Filled while the cards are read, asked once every card has been (Finish()).
class DslHeadwordSet {
  public:
    // `where` is any number the caller maps back to a place (the card reader gives a line's
    // ordinal in its reading); `exact` says the word is its headword line as written, without
    // optional or unsorted parts: only such repeats does the format's compiler refuse.
    void Add(std::string_view word, std::uint32_t where, bool exact);
    // The same of a word whose Hash the caller has.
    void AddHashed(std::uint64_t hash, std::uint32_t where, bool exact);
    // The hash a word is held by.
    static std::uint64_t Hash(std::string_view word);
    // Sorts what was added; Contains and Repeats answer after it, Add no longer.
    void Finish();
    bool Contains(std::string_view word) const;
    // Whether it holds each of `hashes`, which are in order: every piece is walked once beside
    // them, for the many lookups of a dictionary's references at once.
    std::vector<bool> ContainsEach(const std::vector<std::uint64_t>& hashes) const;
    std::size_t Size() const;

    struct Repeat {
        std::uint32_t first;  // where the word was met first
        std::uint32_t again;  // where it is met again
    };
    // Every exact word met again after an exact first, in the order of `again`.
    std::vector<Repeat> Repeats() const;

    static constexpr std::uint32_t kMostWhere = 0x7FFFFFFFu;

  private:
    // The hash in two halves, so that a record takes 12 bytes and not 16; the top bit of
    // `where` says exact.
    struct Record {
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        std::uint32_t where = 0;
    };
    static std::uint64_t KeyOf(const Record& record);
    // Pieces, each four times its forerunner's room and made once: the records are never
    // copied, so that no moment holds them twice, and only the pages filled are taken; each
    // piece is sorted on its own, and a few pieces are merged fast.
    static constexpr std::size_t kFirstPiece = 1 << 18;
    std::vector<std::vector<Record>> pieces_;
};

}  // namespace tolvek
