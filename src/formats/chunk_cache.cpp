#include "formats/chunk_cache.h"

#include <algorithm>
#include <system_error>

namespace tolvek {

ChunkCache::~ChunkCache() {
    Stop();
}

bool ChunkCache::Start(ReadOnlyFile& file, const DictzipLayout& layout, std::string& reason) {
    Stop();
    file_ = &file;
    layout_ = &layout;
    slotOf_.assign(layout.Chunks(), kNotCached);
    inflatedBefore_.assign(layout.Chunks(), false);
    cachedChunks_ = kFirstCachedChunks;
    held_ = kNotCached;
    lastRead_ = SIZE_MAX;
    inOrder_ = false;
    PreparePlan();
    inflater_ = std::make_unique<ChunkInflater>();
    if (!inflater_->Ready()) {
        reason = "zlib: inflateInit2";
        return false;
    }
    StartAhead();
    return true;
}

void ChunkCache::Stop() {
    StopAhead();
    inflater_.reset();
    std::vector<Cached>().swap(cache_);
    std::vector<std::uint32_t>().swap(slotOf_);
    std::vector<bool>().swap(inflatedBefore_);
    file_ = nullptr;
    layout_ = nullptr;
}

void ChunkCache::StartAhead() {
    auto inflater = std::make_unique<ChunkInflater>();
    if (!inflater->Ready()) return;  // the reader inflates every chunk itself
    aheadInflater_ = std::move(inflater);
    // Never more than this: the reader keeps pointers into the cache while the thread adds.
    cache_.reserve(kCachedChunks);
    stop_ = false;
    try {
        ahead_ = std::thread([this] { InflateAhead(); });
    } catch (const std::system_error&) {
        // No second thread: the reader inflates every chunk itself, with the same articles.
    }
}

void ChunkCache::StopAhead() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (ahead_.joinable()) ahead_.join();
    aheadInflater_.reset();
}

void ChunkCache::ExpectRead(std::uint64_t offset, std::uint32_t size) {
    if (!recording_) {
        StopAhead();  // it reads the plan that is now made anew
        plan_.clear();
        nextUse_.clear();
        recording_ = true;
        planTooLong_ = false;
    }
    if (layout_ == nullptr || slotOf_.empty() || planTooLong_ || offset >= layout_->size) return;
    const std::uint32_t chunkLength = layout_->chunkLength;
    const std::uint64_t first = offset / chunkLength;
    const std::uint64_t last = std::min<std::uint64_t>(
        (offset + std::max<std::uint32_t>(size, 1) - 1) / chunkLength, slotOf_.size() - 1);
    for (std::uint64_t chunk = first; chunk <= last; ++chunk)
        if (plan_.empty() || plan_.back() != chunk)
            plan_.push_back(static_cast<std::uint32_t>(chunk));
    if (plan_.size() > kLongestPlan) {
        planTooLong_ = true;
        std::vector<std::uint32_t>().swap(plan_);
    }
}

void ChunkCache::PreparePlan() {
    planned_ = SIZE_MAX;
    if (!recording_) return;
    recording_ = false;
    nextUse_.assign(plan_.size(), kNever);
    std::vector<std::uint32_t> wantedAt;
    for (std::size_t at = plan_.size(); at-- > 0;) {
        const std::uint32_t chunk = plan_[at];
        if (chunk >= wantedAt.size()) wantedAt.resize(std::size_t{chunk} + 1, kNever);
        nextUse_[at] = wantedAt[chunk];
        wantedAt[chunk] = static_cast<std::uint32_t>(at);
    }
}

std::uint32_t ChunkCache::FollowPlan(std::size_t index) {
    if (recording_ || plan_.empty()) return kNever;
    if (planned_ != SIZE_MAX && plan_[planned_] == index) return nextUse_[planned_];
    const std::size_t next = planned_ == SIZE_MAX ? 0 : planned_ + 1;
    if (next >= plan_.size() || plan_[next] != index) return kNever;
    planned_ = next;
    return nextUse_[next];
}

ChunkCache::Cached* ChunkCache::SlotToFill(bool ahead, std::size_t wantedAt) {
    const auto held = [&](const Cached& cached) {
        return cached.busy || (ahead && &cached - cache_.data() == held_);
    };
    if (planned_ == SIZE_MAX && !(ahead && Following())) {
        if (cache_.size() < cachedChunks_) return &cache_.emplace_back();
        Cached* slot = nullptr;
        for (Cached& cached : cache_)
            if (!held(cached) && (slot == nullptr || cached.lastUse < slot->lastUse))
                slot = &cached;
        return slot;
    }
    // The chunk wanted again last of all, at once one that is not wanted again; a new slot only
    // while every kept chunk is still wanted.
    const auto wanted = [this](const Cached& cached) {
        return cached.nextUse != kNever && (planned_ == SIZE_MAX || cached.nextUse > planned_);
    };
    Cached* slot = nullptr;
    for (Cached& cached : cache_) {
        if (held(cached)) continue;
        if (!wanted(cached)) return &cached;
        if (slot == nullptr || cached.nextUse > slot->nextUse) slot = &cached;
    }
    // Never beyond what was reserved: the reader keeps pointers into the cache.
    if (cache_.size() < kCachedChunks) return &cache_.emplace_back();
    if (ahead && slot != nullptr && slot->nextUse <= wantedAt) return nullptr;
    return slot;
}

void ChunkCache::Empty(Cached& slot) {
    if (slot.index != SIZE_MAX) slotOf_[slot.index] = kNotCached;
    slot.index = SIZE_MAX;
    slot.nextUse = kNever;
    slot.busy = false;
}

void ChunkCache::Claim(Cached& slot, std::size_t index, std::uint32_t nextUse) {
    Empty(slot);
    slot.index = index;
    slot.nextUse = nextUse;
    slot.busy = true;
    slotOf_[index] = static_cast<std::uint32_t>(&slot - cache_.data());
}

namespace {

bool Inflated(ChunkInflater::Result result) {
    return result == ChunkInflater::Result::Done || result == ChunkInflater::Result::Overlong;
}

}  // namespace

const std::vector<char>* ChunkCache::Chunk(std::size_t index, bool& broken, bool& overlong,
                                           std::string& reason) {
    std::unique_lock lock(mutex_);
    const std::uint32_t nextUse = FollowPlan(index);
    if (index != lastRead_) {
        inOrder_ = lastRead_ != SIZE_MAX && index == lastRead_ + 1;
        lastRead_ = index;
        changed_.notify_all();  // what the ahead thread inflates next moves on
    }
    // A chunk the ahead thread is inflating is waited for.
    changed_.wait(lock,
                  [&] { return slotOf_[index] == kNotCached || !cache_[slotOf_[index]].busy; });
    if (slotOf_[index] != kNotCached) {
        Cached& cached = cache_[slotOf_[index]];
        cached.lastUse = ++uses_;
        if (nextUse != kNever) cached.nextUse = nextUse;
        held_ = slotOf_[index];
        overlong = cached.overlong;
        return &cached.text;
    }
    if (inflatedBefore_[index])
        cachedChunks_ = std::min(kCachedChunks, cachedChunks_ + kCachedChunksGrowth);
    inflatedBefore_[index] = true;
    Cached& slot = *SlotToFill(false);
    Claim(slot, index, nextUse);
    lock.unlock();
    auto inflated = ChunkInflater::Result::Broken;
    try {
        inflated = inflater_->Inflate(*file_, fileMutex_, *layout_, index, slot.text, reason);
    } catch (...) {
        lock.lock();
        Empty(slot);
        throw;
    }
    lock.lock();
    if (!Inflated(inflated)) {
        Empty(slot);
        broken = inflated == ChunkInflater::Result::Broken;
        return nullptr;
    }
    slot.busy = false;
    slot.overlong = overlong = inflated == ChunkInflater::Result::Overlong;
    slot.lastUse = ++uses_;
    held_ = slotOf_[index];
    return &slot.text;
}

std::size_t ChunkCache::ChunkWantedAhead(std::size_t& wantedAt) const {
    if (Following()) {
        // The first chunk of the plan's next positions that is neither kept nor being inflated.
        const std::size_t from = planned_ == SIZE_MAX ? 0 : planned_ + 1;
        const std::size_t to = std::min(plan_.size(), from + kPositionsAhead);
        for (wantedAt = from; wantedAt < to; ++wantedAt)
            if (plan_[wantedAt] < slotOf_.size() && slotOf_[plan_[wantedAt]] == kNotCached)
                return plan_[wantedAt];
        return SIZE_MAX;
    }
    // Without a plan, only where the reads go on in order (dictd's): the chunks after the last.
    if (!inOrder_) return SIZE_MAX;
    for (std::size_t chunk = lastRead_ + 1;
         chunk <= lastRead_ + kChunksAhead && chunk < slotOf_.size(); ++chunk)
        if (slotOf_[chunk] == kNotCached) return chunk;
    return SIZE_MAX;
}

void ChunkCache::InflateAhead() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        std::size_t wantedAt = 0;
        const std::size_t index = ChunkWantedAhead(wantedAt);
        Cached* slot = index != SIZE_MAX ? SlotToFill(true, wantedAt) : nullptr;
        if (slot == nullptr) {
            changed_.wait(lock);
            continue;
        }
        Claim(*slot, index, Following() ? static_cast<std::uint32_t>(wantedAt) : kNever);
        lock.unlock();
        auto inflated = ChunkInflater::Result::Broken;
        try {
            std::string reason;
            inflated =
                aheadInflater_->Inflate(*file_, fileMutex_, *layout_, index, slot->text, reason);
        } catch (...) {
            // Out of memory here: the reader inflates the chunk itself and meets it there.
        }
        lock.lock();
        if (Inflated(inflated)) {
            slot->busy = false;
            slot->overlong = inflated == ChunkInflater::Result::Overlong;
            slot->lastUse = ++uses_;
        } else {
            Empty(*slot);
        }
        changed_.notify_all();
        // A chunk that did not inflate here is the reader's to fail on, and to report.
        if (!Inflated(inflated)) return;
    }
}

}  // namespace tolvek
