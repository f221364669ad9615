#include "formats/dsl_headword_set.h"

#include <algorithm>
#include <cstring>

namespace tolvek {
namespace {

constexpr std::uint32_t kExact = 0x80000000u;

std::uint64_t RotateLeft(std::uint64_t x, int by) {
    return x << by | x >> (64 - by);
}

// The last mixing of MurmurHash3: every bit of the input moves every bit of the result.
std::uint64_t Mixed(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

}  // namespace

// Eight bytes a step, as MurmurHash3's 64-bit lane takes them: a headword's hash costs a few
// multiplications, not one for each byte.
std::uint64_t DslHeadwordSet::Hash(std::string_view word) {
    constexpr std::uint64_t c1 = 0x87c37b91114253d5ull, c2 = 0x4cf5ad432745937full;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ word.size();
    std::size_t i = 0;
    for (; i + 8 <= word.size(); i += 8) {
        std::uint64_t k = 0;
        std::memcpy(&k, word.data() + i, 8);
        h ^= RotateLeft(k * c1, 31) * c2;
        h = RotateLeft(h, 27) * 5 + 0x52dce729;
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i + k < word.size(); ++k)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(word[i + k])) << (8 * k);
    h ^= RotateLeft(tail * c1, 31) * c2;
    return Mixed(h);
}

std::uint64_t DslHeadwordSet::KeyOf(const Record& record) {
    return static_cast<std::uint64_t>(record.high) << 32 | record.low;
}

void DslHeadwordSet::Add(std::string_view word, std::uint32_t where, bool exact) {
    AddHashed(Hash(word), where, exact);
}

void DslHeadwordSet::AddHashed(std::uint64_t hash, std::uint32_t where, bool exact) {
    if (pieces_.empty() || pieces_.back().size() == pieces_.back().capacity()) {
        const std::size_t room = pieces_.empty() ? kFirstPiece : 4 * pieces_.back().capacity();
        pieces_.emplace_back();
        pieces_.back().reserve(room);
    }
    pieces_.back().push_back({static_cast<std::uint32_t>(hash >> 32),
                              static_cast<std::uint32_t>(hash),
                              (where & kMostWhere) | (exact ? kExact : 0)});
}

void DslHeadwordSet::Finish() {
    // By hash alone: a word's records are few, and Repeats orders them itself. The hashes
    // spread evenly, so their top byte deals a piece's records into 256 runs in place, each
    // record moved once, and each run, small enough for the cache, is sorted on its own: much
    // faster than one sort of millions.
    constexpr std::size_t kRuns = 256;
    const auto runOf = [](const Record& r) { return r.high >> 24; };
    const auto less = [](const Record& a, const Record& b) { return KeyOf(a) < KeyOf(b); };
    for (auto& piece : pieces_) {
        std::size_t next[kRuns] = {}, end[kRuns] = {};
        for (const Record& r : piece)
            ++end[runOf(r)];
        for (std::size_t run = 0, from = 0; run < kRuns; ++run) {
            next[run] = from;
            from += end[run];
            end[run] = from;
        }
        for (std::size_t run = 0; run < kRuns; ++run)
            while (next[run] < end[run]) {
                Record& r = piece[next[run]];
                const std::size_t home = runOf(r);
                if (home == run)
                    ++next[run];
                else
                    std::swap(r, piece[next[home]++]);
            }
        for (std::size_t run = 0, from = 0; run < kRuns; from = end[run++])
            std::sort(piece.begin() + static_cast<std::ptrdiff_t>(from),
                      piece.begin() + static_cast<std::ptrdiff_t>(end[run]), less);
    }
}

std::size_t DslHeadwordSet::Size() const {
    std::size_t size = 0;
    for (const auto& piece : pieces_)
        size += piece.size();
    return size;
}

bool DslHeadwordSet::Contains(std::string_view word) const {
    const std::uint64_t hash = Hash(word);
    for (const auto& piece : pieces_) {
        const auto found =
            std::lower_bound(piece.begin(), piece.end(), hash,
                             [](const Record& a, std::uint64_t key) { return KeyOf(a) < key; });
        if (found != piece.end() && KeyOf(*found) == hash) return true;
    }
    return false;
}

std::vector<bool> DslHeadwordSet::ContainsEach(const std::vector<std::uint64_t>& hashes) const {
    std::vector<bool> held(hashes.size());
    for (const auto& piece : pieces_) {
        std::size_t at = 0;
        for (std::size_t h = 0; h < hashes.size() && at < piece.size(); ++h) {
            while (at < piece.size() && KeyOf(piece[at]) < hashes[h])
                ++at;
            if (at < piece.size() && KeyOf(piece[at]) == hashes[h]) held[h] = true;
        }
    }
    return held;
}

std::vector<DslHeadwordSet::Repeat> DslHeadwordSet::Repeats() const {
    std::vector<Repeat> repeats;
    // The pieces merged: each step takes the least hash of the pieces' next records, and
    // every record of it.
    std::vector<std::size_t> at(pieces_.size(), 0);
    std::vector<std::uint32_t> exact;  // of one word, in reading order
    for (;;) {
        bool any = false;
        std::uint64_t least = 0;
        for (std::size_t p = 0; p < pieces_.size(); ++p)
            if (at[p] < pieces_[p].size() && (!any || KeyOf(pieces_[p][at[p]]) < least)) {
                least = KeyOf(pieces_[p][at[p]]);
                any = true;
            }
        if (!any) break;
        exact.clear();
        for (std::size_t p = 0; p < pieces_.size(); ++p)
            for (; at[p] < pieces_[p].size() && KeyOf(pieces_[p][at[p]]) == least; ++at[p])
                if ((pieces_[p][at[p]].where & kExact) != 0)
                    exact.push_back(pieces_[p][at[p]].where & kMostWhere);
        if (exact.size() < 2) continue;
        std::sort(exact.begin(), exact.end());
        for (std::size_t k = 1; k < exact.size(); ++k)
            repeats.push_back({exact.front(), exact[k]});
    }
    std::sort(repeats.begin(), repeats.end(),
              [](const Repeat& a, const Repeat& b) { return a.again < b.again; });
    return repeats;
}

}  // namespace tolvek
