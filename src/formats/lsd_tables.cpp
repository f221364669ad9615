#include "formats/lsd_tables.h"

#include <algorithm>

namespace tolvek {
namespace {

// Longer codes than this are no table Lingvo writes; the limit keeps the tree's walk short.
constexpr int kLongestCode = 48;
constexpr int kNoFree = 1 << 20;

}  // namespace

int LsdBitLength(std::uint32_t value) {
    int length = 1;
    while ((value >>= 1) != 0)
        ++length;
    return length;
}

void LsdCodeTable::Update(std::size_t node) {
    int nearest = kNoFree;
    for (const std::int32_t child : nodes_[node].child) {
        if (child == 0) nearest = 1;
        if (child > 0) nearest = std::min(nearest, nodes_[child - 1].nearestFree + 1);
    }
    nodes_[node].nearestFree = nearest;
}

bool LsdCodeTable::Place(std::size_t node, std::uint32_t symbol, int length) {
    for (int side = 0; side < 2; ++side) {
        std::int32_t child = nodes_[node].child[side];
        if (length == 1) {
            if (child != 0) continue;
            nodes_[node].child[side] = -1 - static_cast<std::int32_t>(symbol);
            Update(node);
            return true;
        }
        if (child < 0) continue;
        if (child == 0) {
            nodes_.emplace_back();
            child = static_cast<std::int32_t>(nodes_.size());
            nodes_[node].child[side] = child;
        }
        if (nodes_[child - 1].nearestFree > length - 1) continue;
        if (Place(static_cast<std::size_t>(child - 1), symbol, length - 1)) {
            Update(node);
            return true;
        }
    }
    return false;
}

bool LsdCodeTable::Read(LsdBits& bits, bool& bad) {
    nodes_.assign(1, Node{});
    const std::uint32_t count = bits.Read(32);
    const int lengthBits = static_cast<int>(bits.Read(8));
    if (bits.Failed()) return false;
    const int indexBits = LsdBitLength(count);
    if (count == 0 || lengthBits == 0 || lengthBits > 32 ||
        static_cast<std::int64_t>(count) * (indexBits + lengthBits) > bits.BitsLeft()) {
        bad = true;
        return false;
    }
    symbols_ = count;
    // A complete code of n symbols has n - 1 inner nodes; one that is not, a few more.
    nodes_.reserve(count);
    std::vector<bool> placed(count, false);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t symbol = bits.Read(indexBits);
        const auto length = static_cast<int>(bits.Read(lengthBits));
        if (bits.Failed()) return false;
        if (symbol >= count || placed[symbol] || length < 1 || length > kLongestCode ||
            !Place(0, symbol, length)) {
            bad = true;
            return false;
        }
        placed[symbol] = true;
    }
    lookup_.assign(std::size_t{1} << kLookupBits, Found{});
    BuildLookup(0, 0, 0);
    return true;
}

void LsdCodeTable::BuildLookup(std::size_t node, std::uint32_t code, int length) {
    for (std::uint32_t side = 0; side < 2; ++side) {
        const std::int32_t child = nodes_[node].child[side];
        const std::uint32_t childCode = (code << 1) | side;
        if (length + 1 > kLookupBits || child == 0) continue;
        if (child > 0) {
            BuildLookup(static_cast<std::size_t>(child - 1), childCode, length + 1);
            continue;
        }
        const int free = kLookupBits - (length + 1);
        const std::size_t first = std::size_t{childCode} << free;
        for (std::size_t i = first; i < first + (std::size_t{1} << free); ++i)
            lookup_[i] = {static_cast<std::uint32_t>(-1 - child),
                          static_cast<std::uint8_t>(length + 1)};
    }
}

bool LsdCodeTable::Decode(LsdBits& bits, std::uint32_t& index) const {
    const Found found = lookup_[bits.Peek(kLookupBits)];
    if (found.length == 0) return Walk(bits, index);
    index = found.index;
    return bits.Skip(found.length);
}

bool LsdCodeTable::Walk(LsdBits& bits, std::uint32_t& index) const {
    std::size_t node = 0;
    for (;;) {
        const std::int32_t child = nodes_[node].child[bits.Read(1)];
        if (bits.Failed() || child == 0) return false;
        if (child < 0) {
            index = static_cast<std::uint32_t>(-1 - child);
            return true;
        }
        node = static_cast<std::size_t>(child - 1);
    }
}

std::vector<std::uint32_t> ReadLsdSymbols(LsdBits& bits, std::uint32_t mask, bool& bad) {
    const std::uint32_t count = bits.Read(32);
    const int width = static_cast<int>(bits.Read(8));
    std::vector<std::uint32_t> symbols;
    if (bits.Failed()) return symbols;
    if (width == 0 || width > 32 || static_cast<std::int64_t>(count) * width > bits.BitsLeft()) {
        bad = true;
        return symbols;
    }
    symbols.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        symbols.push_back(bits.Read(width) ^ mask);
    return symbols;
}

}  // namespace tolvek
