#include "formats/article_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tolvek {
namespace {

constexpr unsigned kFlagExtra = 4;
constexpr unsigned kFlagName = 8;
constexpr unsigned kFlagComment = 16;
constexpr unsigned kFlagHeaderCrc = 2;

unsigned Le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace

struct ArticleFile::Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
};

ArticleFile::ArticleFile() = default;

ArticleFile::~ArticleFile() {
    StopAhead();
}

bool ArticleFile::Open(const std::string& utf8Path, std::string& reason) {
    StopAhead();
    compressed_ = notDictzip_ = broken_ = false;
    chunkStarts_.clear();
    cache_.clear();
    slotOf_.clear();
    inflatedBefore_.clear();
    brokenAt_ = -1;
    reason_.clear();
    held_ = kNotCached;
    lastRead_ = SIZE_MAX;
    inOrder_ = false;
    PreparePlan();
    if (!file_.Open(utf8Path, reason)) return false;
    unsigned char magic[2] = {};
    compressed_ = file_.ReadAt(magic, 2, 0, reason) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    size_ = static_cast<std::uint64_t>(file_.Identity().size);
    if (!compressed_) return true;
    return ReadHeader(reason);
}

// The gzip header (RFC 1952) with dictzip's "RA" extra field: version, chunk length, chunk
// count, then each chunk's compressed length.
bool ArticleFile::ReadHeader(std::string& reason) {
    notDictzip_ = true;
    size_ = 0;
    const auto fileSize = static_cast<std::uint64_t>(file_.Identity().size);
    unsigned char head[12];
    if (file_.ReadAt(head, sizeof head, 0, reason) != static_cast<std::int64_t>(sizeof head))
        return reason.empty();
    const unsigned flags = head[3];
    if ((flags & kFlagExtra) == 0) return true;
    const unsigned extraLength = Le16(head + 10);
    std::vector<unsigned char> extra(extraLength);
    if (file_.ReadAt(extra.data(), extraLength, 12, reason) !=
        static_cast<std::int64_t>(extraLength))
        return reason.empty();
    std::uint64_t dataStart = 12 + extraLength;
    for (std::size_t at = 0; at + 4 <= extraLength;) {
        const unsigned fieldLength = Le16(&extra[at + 2]);
        if (at + 4 + fieldLength > extraLength) break;
        if (extra[at] == 'R' && extra[at + 1] == 'A' && fieldLength >= 6) {
            const unsigned char* ra = &extra[at + 4];
            chunkLength_ = Le16(ra + 2);
            const unsigned count = Le16(ra + 4);
            if (chunkLength_ == 0 || 6 + 2 * std::size_t{count} > fieldLength) return true;
            chunkStarts_.resize(count + 1);
            chunkStarts_[0] = 0;
            for (unsigned i = 0; i < count; ++i)
                chunkStarts_[i + 1] = chunkStarts_[i] + Le16(ra + 6 + 2 * i);
        }
        at += 4 + fieldLength;
    }
    if (chunkStarts_.empty()) return true;
    // The name and the comment end at a NUL each; the header's CRC is two bytes.
    for (const unsigned flag : {kFlagName, kFlagComment}) {
        if ((flags & flag) == 0) continue;
        for (;;) {
            unsigned char c = 0;
            if (file_.ReadAt(&c, 1, static_cast<std::int64_t>(dataStart), reason) != 1)
                return reason.empty();
            ++dataStart;
            if (c == 0) break;
        }
    }
    if (flags & kFlagHeaderCrc) dataStart += 2;
    for (auto& start : chunkStarts_)
        start += dataStart;
    if (chunkStarts_.back() > fileSize) {
        chunkStarts_.clear();
        return true;
    }
    // The trailer's ISIZE is the size modulo 2^32; the chunks bound it to one value.
    const std::size_t count = chunkStarts_.size() - 1;
    unsigned char trailer[4] = {};
    if (count == 0 || fileSize < 8 ||
        file_.ReadAt(trailer, 4, static_cast<std::int64_t>(fileSize - 4), reason) != 4) {
        size_ = 0;
    } else {
        const std::uint32_t modulo = trailer[0] | (trailer[1] << 8) | (trailer[2] << 16) |
                                     (static_cast<std::uint32_t>(trailer[3]) << 24);
        const std::uint64_t below = std::uint64_t{count - 1} * chunkLength_;
        size_ = below + static_cast<std::uint32_t>(modulo - static_cast<std::uint32_t>(below));
        size_ = std::min<std::uint64_t>(size_, std::uint64_t{count} * chunkLength_);
    }
    notDictzip_ = false;
    slotOf_.assign(count, kNotCached);
    inflatedBefore_.assign(count, false);
    cachedChunks_ = kFirstCachedChunks;
    inflater_ = std::make_unique<Inflater>();
    if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) {
        reason = "zlib: inflateInit2";
        return false;
    }
    inflater_->ready = true;
    StartAhead();
    return true;
}

bool ArticleFile::Close(std::string& reason) {
    StopAhead();
    inflater_.reset();
    std::vector<Cached>().swap(cache_);
    std::vector<std::uint32_t>().swap(slotOf_);
    std::vector<bool>().swap(inflatedBefore_);
    std::vector<char>().swap(packed_);
    std::string().swap(joined_);
    if (!file_.IsOpen()) return true;
    return file_.Close(reason);
}

void ArticleFile::ExpectRead(std::uint64_t offset, std::uint32_t size) {
    if (!recording_) {
        StopAhead();  // it reads the plan that is now made anew
        plan_.clear();
        nextUse_.clear();
        recording_ = true;
        planTooLong_ = false;
    }
    if (chunkLength_ == 0 || slotOf_.empty() || planTooLong_ || offset >= size_) return;
    const std::uint64_t first = offset / chunkLength_;
    const std::uint64_t last = std::min<std::uint64_t>(
        (offset + std::max<std::uint32_t>(size, 1) - 1) / chunkLength_, slotOf_.size() - 1);
    for (std::uint64_t chunk = first; chunk <= last; ++chunk)
        if (plan_.empty() || plan_.back() != chunk)
            plan_.push_back(static_cast<std::uint32_t>(chunk));
    if (plan_.size() > kLongestPlan) {
        planTooLong_ = true;
        std::vector<std::uint32_t>().swap(plan_);
    }
}

void ArticleFile::PreparePlan() {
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

std::uint32_t ArticleFile::FollowPlan(std::size_t index) {
    if (recording_ || plan_.empty()) return kNever;
    if (planned_ != SIZE_MAX && plan_[planned_] == index) return nextUse_[planned_];
    const std::size_t next = planned_ == SIZE_MAX ? 0 : planned_ + 1;
    if (next >= plan_.size() || plan_[next] != index) return kNever;
    planned_ = next;
    return nextUse_[next];
}

ArticleFile::Cached* ArticleFile::SlotToFill(bool ahead, std::size_t wantedAt) {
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

void ArticleFile::Empty(Cached& slot) {
    if (slot.index != SIZE_MAX) slotOf_[slot.index] = kNotCached;
    slot.index = SIZE_MAX;
    slot.nextUse = kNever;
    slot.busy = false;
}

const std::vector<char>* ArticleFile::Chunk(std::size_t index) {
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
        return &cached.text;
    }
    if (inflatedBefore_[index])
        cachedChunks_ = std::min(kCachedChunks, cachedChunks_ + kCachedChunksGrowth);
    inflatedBefore_[index] = true;
    Cached& slot = *SlotToFill(false);
    Empty(slot);
    slot.index = index;
    slot.nextUse = nextUse;
    slot.busy = true;
    slotOf_[index] = static_cast<std::uint32_t>(&slot - cache_.data());
    lock.unlock();
    std::string reason;
    Inflated inflated = Inflated::Broken;
    try {
        inflated = Inflate(index, slot.text, *inflater_, packed_, reason);
    } catch (...) {
        lock.lock();
        Empty(slot);
        throw;
    }
    lock.lock();
    if (inflated != Inflated::Done) {
        Empty(slot);
        if (inflated == Inflated::Broken) {
            broken_ = true;
            brokenAt_ = static_cast<std::int64_t>(chunkStarts_[index]);
        }
        reason_ = std::move(reason);
        return nullptr;
    }
    slot.busy = false;
    slot.lastUse = ++uses_;
    held_ = slotOf_[index];
    return &slot.text;
}

ArticleFile::Inflated ArticleFile::Inflate(std::size_t index, std::vector<char>& text,
                                           Inflater& inflater, std::vector<char>& packed,
                                           std::string& reason) {
    const std::uint64_t start = chunkStarts_[index];
    const std::size_t packedSize = chunkStarts_[index + 1] - start;
    packed.resize(packedSize);
    std::int64_t n = 0;
    {
        const std::lock_guard lock(fileMutex_);
        n = file_.ReadAt(packed.data(), packedSize, static_cast<std::int64_t>(start), reason);
    }
    if (n < 0) return Inflated::ReadFailed;
    text.resize(chunkLength_);
    z_stream& z = inflater.stream;
    inflateReset(&z);
    z.next_in = reinterpret_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const std::size_t made = text.size() - z.avail_out;
    const std::uint64_t want =
        std::min<std::uint64_t>(chunkLength_, size_ - std::uint64_t{index} * chunkLength_);
    if ((rc != Z_OK && rc != Z_STREAM_END) || made < want) {
        reason = (rc != Z_OK && rc != Z_STREAM_END && z.msg != nullptr) ? z.msg : "";
        return Inflated::Broken;
    }
    return Inflated::Done;
}

void ArticleFile::StartAhead() {
    auto inflater = std::make_unique<Inflater>();
    if (inflateInit2(&inflater->stream, -MAX_WBITS) != Z_OK) return;  // the reader inflates all
    inflater->ready = true;
    aheadInflater_ = std::move(inflater);
    cache_.reserve(kCachedChunks);
    stop_ = false;
    try {
        ahead_ = std::thread([this] { InflateAhead(); });
    } catch (const std::system_error&) {
        // No second thread: the reader inflates every chunk itself, with the same articles.
    }
}

void ArticleFile::StopAhead() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (ahead_.joinable()) ahead_.join();
    aheadInflater_.reset();
    std::vector<char>().swap(aheadPacked_);
}

std::size_t ArticleFile::ChunkWantedAhead(std::size_t& wantedAt) const {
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

void ArticleFile::InflateAhead() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        std::size_t wantedAt = 0;
        const std::size_t index = ChunkWantedAhead(wantedAt);
        Cached* slot = index != SIZE_MAX ? SlotToFill(true, wantedAt) : nullptr;
        if (slot == nullptr) {
            changed_.wait(lock);
            continue;
        }
        Empty(*slot);
        slot->index = index;
        if (Following()) slot->nextUse = static_cast<std::uint32_t>(wantedAt);
        slot->busy = true;
        slotOf_[index] = static_cast<std::uint32_t>(slot - cache_.data());
        lock.unlock();
        Inflated inflated = Inflated::Broken;
        try {
            std::string reason;
            inflated = Inflate(index, slot->text, *aheadInflater_, aheadPacked_, reason);
        } catch (...) {
            // Out of memory here: the reader inflates the chunk itself and meets it there.
        }
        lock.lock();
        if (inflated == Inflated::Done) {
            slot->busy = false;
            slot->lastUse = ++uses_;
        } else {
            Empty(*slot);
        }
        changed_.notify_all();
        // A chunk that did not inflate here is the reader's to fail on, and to report.
        if (inflated != Inflated::Done) return;
    }
}

ArticleFile::Result ArticleFile::Read(std::uint64_t offset, std::uint32_t size, std::string& out) {
    out.clear();
    if (offset > size_ || size > size_ - offset) return Result::PastEnd;
    if (!compressed_) {
        out.resize(size);
        std::string reason;
        const std::int64_t n =
            size == 0 ? 0
                      : file_.ReadAt(out.data(), size, static_cast<std::int64_t>(offset), reason);
        if (n < 0) {
            reason_ = std::move(reason);
            return Result::Failed;
        }
        if (static_cast<std::uint64_t>(n) != size) return Result::PastEnd;  // shrunk since
        return Result::Read;
    }
    if (notDictzip_) return Result::Failed;
    out.reserve(size);
    while (out.size() < size) {
        const std::uint64_t at = offset + out.size();
        const std::size_t index = static_cast<std::size_t>(at / chunkLength_);
        const std::vector<char>* chunk = Chunk(index);
        if (chunk == nullptr) return Result::Failed;
        const std::size_t from = static_cast<std::size_t>(at % chunkLength_);
        const std::size_t take = std::min<std::size_t>(chunkLength_ - from, size - out.size());
        out.append(chunk->data() + from, take);
    }
    return Result::Read;
}

ArticleFile::Result ArticleFile::Read(std::uint64_t offset, std::uint32_t size,
                                      std::string_view& text) {
    text = {};
    if (compressed_ && !notDictzip_ && size > 0 && offset <= size_ && size <= size_ - offset &&
        offset % chunkLength_ + size <= chunkLength_) {
        const std::vector<char>* chunk = Chunk(static_cast<std::size_t>(offset / chunkLength_));
        if (chunk == nullptr) return Result::Failed;
        text = std::string_view(chunk->data() + offset % chunkLength_, size);
        return Result::Read;
    }
    const Result result = Read(offset, size, joined_);
    text = joined_;
    return result;
}

}  // namespace tolvek
