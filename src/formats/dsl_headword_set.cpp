#include "formats/dsl_headword_set.h"

#include <algorithm>

#include "formats/key_hash.h"

namespace tolvek {
namespace {

constexpr std::uint32_t kExact = 0x80000000u;

}  // namespace

void DslHeadwordSet::Add(std::string_view word, std::uint32_t where, bool exact) {
    AddHashed(KeyHash(word), where, exact);
}

void DslHeadwordSet::AddHashed(std::uint64_t hash, std::uint32_t where, bool exact) {
    if (chunks_.empty() || chunks_.back().size() == kChunk) {
        chunks_.emplace_back();
        chunks_.back().reserve(kChunk);
    }
    chunks_.back().push_back({static_cast<std::uint32_t>(hash >> 32),
                              static_cast<std::uint32_t>(hash),
                              (where & kMostWhere) | (exact ? kExact : 0)});
}

void DslHeadwordSet::Finish() {
    std::size_t total = sorted_.size();
    for (const auto& chunk : chunks_)
        total += chunk.size();
    sorted_.reserve(total);
    // Each piece goes as soon as it is copied: the whole is held once, and one piece more.
    for (auto& chunk : chunks_) {
        sorted_.insert(sorted_.end(), chunk.begin(), chunk.end());
        std::vector<Record>().swap(chunk);
    }
    chunks_.clear();
    // By hash, then exact first, then in reading order: a word's first exact record leads.
    std::sort(sorted_.begin(), sorted_.end(), [](const Record& a, const Record& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        if ((a.where & kExact) != (b.where & kExact)) return (a.where & kExact) != 0;
        return (a.where & kMostWhere) < (b.where & kMostWhere);
    });
}

bool DslHeadwordSet::Contains(std::string_view word) const {
    const std::uint64_t hash = KeyHash(word);
    const Record key{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(hash), 0};
    const auto found =
        std::lower_bound(sorted_.begin(), sorted_.end(), key, [](const Record& a, const Record& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
    return found != sorted_.end() && found->high == key.high && found->low == key.low;
}

std::vector<DslHeadwordSet::Repeat> DslHeadwordSet::Repeats() const {
    std::vector<Repeat> repeats;
    for (std::size_t i = 0; i < sorted_.size();) {
        std::size_t end = i + 1;
        while (end < sorted_.size() && sorted_[end].high == sorted_[i].high &&
               sorted_[end].low == sorted_[i].low)
            ++end;
        if ((sorted_[i].where & kExact) != 0)
            for (std::size_t k = i + 1; k < end && (sorted_[k].where & kExact) != 0; ++k)
                repeats.push_back({sorted_[i].where & kMostWhere, sorted_[k].where & kMostWhere});
        i = end;
    }
    std::sort(repeats.begin(), repeats.end(),
              [](const Repeat& a, const Repeat& b) { return a.again < b.again; });
    return repeats;
}

}  // namespace tolvek
