#pragma once

#include <cstdint>
#include <vector>

#include "formats/lsd_bits.h"

// The tables a Lingvo dictionary's text is coded with: lists of symbols, and prefix codes that
// name a symbol by its index. A code table is stored as each symbol's index and code length,
// in the order the codes are handed out: each symbol takes the leftmost free place of its
// length in the code tree (0 the left branch, 1 the right one).
namespace tolvek {

// The bits a number below 2^n takes, at least 1 (Lingvo's own measure of a field's width).
int LsdBitLength(std::uint32_t value);

class LsdCodeTable {
  public:
    // Reads the table at the stream's position; false (the stream failed, or `bad` set) when
    // it is no prefix code of its own symbols.
    bool Read(LsdBits& bits, bool& bad);
    // The next symbol's index; false at a code the table does not hold, or a failed stream.
    bool Decode(LsdBits& bits, std::uint32_t& index) const;
    std::size_t Size() const { return symbols_; }

  private:
    // A child: 0 none yet, > 0 node number + 1, < 0 the leaf of symbol -1 - child.
    struct Node {
        std::int32_t child[2] = {0, 0};
        int nearestFree = 1;  // the depth below this node of its nearest empty place
    };
    bool Place(std::size_t node, std::uint32_t symbol, int length);
    void Update(std::size_t node);
    // The codes of up to kLookupBits bits, found by the next kLookupBits bits at once.
    void BuildLookup(std::size_t node, std::uint32_t code, int length);
    bool Walk(LsdBits& bits, std::uint32_t& index) const;

    static constexpr int kLookupBits = 11;
    struct Found {
        std::uint32_t index = 0;
        std::uint8_t length = 0;  // 0: a longer code, walked bit by bit
    };
    std::vector<Found> lookup_;

    std::vector<Node> nodes_;  // the root first
    std::size_t symbols_ = 0;
};

// A list of symbols: its count (32 bits), the bits of each (8 bits), the symbols; each XORed
// with `mask` (an abbreviation dictionary's). Empty with `bad` set when the list would run past
// the file's end or its symbols are of no bits or of more than 32.
std::vector<std::uint32_t> ReadLsdSymbols(LsdBits& bits, std::uint32_t mask, bool& bad);

}  // namespace tolvek
