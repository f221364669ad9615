#include "formats/slob_file.h"

#include "formats/key_hash.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tolvek {
namespace {

using Problem = SourceFailure::Problem;

constexpr std::string_view kMagic{"!-1SLOB\x1F", 8};
constexpr std::size_t kBlock = 1 << 16;
// A bin holds items of a stored value each; more than a gigabyte decoded is no honest bin.
constexpr std::size_t kMaxBin = 1u << 30;

std::uint64_t Be(std::string_view bytes) {
    std::uint64_t n = 0;
    for (char c : bytes)
        n = (n << 8) | static_cast<unsigned char>(c);
    return n;
}

bool IsText(std::string_view type) {
    return type.starts_with("text/html") || type.starts_with("text/plain");
}

}  // namespace

bool SlobFile::ListResources(SourceFailure& failure) {
    resources_.clear();
    Ref ref;
    for (std::uint32_t k = 0; k < refCount_; ++k) {
        if (!ReadRef(k, ref, failure)) return false;
        if (!IsText(ContentType(ref.bin, ref.item)))
            resources_.push_back({KeyHash(ref.key), ref.bin, ref.item});
    }
    std::stable_sort(resources_.begin(), resources_.end());
    return true;
}

bool SlobFile::FindResource(std::string_view name, Ref& ref) const {
    const std::uint64_t hash = KeyHash(name);
    const auto found = std::lower_bound(resources_.begin(), resources_.end(), Resource{hash, 0, 0});
    if (found == resources_.end() || found->hash != hash) return false;
    ref.bin = found->bin;
    ref.item = found->item;
    return true;
}

bool SlobFile::Fail(SourceFailure& failure, Problem problem, std::int64_t offset, long long value,
                    std::string detail) {
    return FileFaulted(failure, problem, path_, offset, value, std::move(detail));
}

bool SlobFile::Read(std::int64_t offset, std::size_t size, std::string& out,
                    SourceFailure& failure) {
    out.clear();
    if (offset < 0 || offset > size_ ||
        static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(size_ - offset))
        return Fail(failure, Problem::SectionPastEnd, offset, size_);
    while (out.size() < size) {
        const std::int64_t at = offset + static_cast<std::int64_t>(out.size());
        const std::int64_t start = at / kBlock * kBlock;
        Block* block = nullptr;
        for (Block& b : blocks_)
            if (b.start == start) block = &b;
        if (block == nullptr) {
            block =
                &*std::min_element(blocks_.begin(), blocks_.end(),
                                   [](const Block& a, const Block& b) { return a.used < b.used; });
            block->start = -1;
            block->bytes.resize(
                static_cast<std::size_t>(std::min<std::int64_t>(kBlock, size_ - start)));
            std::string reason;
            const std::int64_t got =
                file_.ReadAt(block->bytes.data(), block->bytes.size(), start, reason);
            if (got < 0) return SystemFailed(failure, SourceFailure::Step::Read, path_, reason);
            // Fewer bytes than the file had when it was opened: it was cut meanwhile.
            if (got != static_cast<std::int64_t>(block->bytes.size()))
                return Fail(failure, Problem::SectionPastEnd, start + got, size_);
            block->start = start;
        }
        block->used = ++clock_;
        const std::size_t from = static_cast<std::size_t>(at - start);
        const std::size_t take = std::min(block->bytes.size() - from, size - out.size());
        out.append(block->bytes, from, take);
    }
    return true;
}

std::uint64_t SlobFile::Number(std::int64_t offset, std::size_t bytes, SourceFailure& failure,
                               bool& ok) {
    std::string raw;
    ok = Read(offset, bytes, raw, failure);
    return ok ? Be(raw) : 0;
}

bool SlobFile::Open(const std::string& utf8Path, SourceFailure& failure) {
    path_ = utf8Path;
    std::string reason;
    if (!file_.Open(utf8Path, reason))
        return SystemFailed(failure, SourceFailure::Step::Open, utf8Path, reason);
    size_ = file_.Identity().size;
    for (Block& b : blocks_)
        b.start = -1;
    decodedBin_ = UINT32_MAX;
    ahead_.clear();
    planned_ = submitted_ = 0;
    tags_.clear();
    contentTypes_.clear();
    std::string raw;
    if (!Read(0, kMagic.size() + 16, raw, failure) || !raw.starts_with(kMagic))
        return Fail(failure, Problem::SlobHeaderBad, 0);
    std::int64_t at = static_cast<std::int64_t>(kMagic.size()) + 16;  // after the UUID
    bool ok = true;
    // A text: its length in `bytes` bytes, then the text; tags are padded with NULs.
    const auto text = [&](std::size_t bytes, std::string& out) {
        const std::uint64_t length = Number(at, bytes, failure, ok);
        if (!ok) return false;
        at += static_cast<std::int64_t>(bytes);
        if (!Read(at, length, out, failure)) return false;
        at += static_cast<std::int64_t>(length);
        const std::size_t nul = out.find('\0');
        if (nul != std::string::npos) out.resize(nul);
        return true;
    };
    std::string encoding, compression;
    if (!text(1, encoding) || !text(1, compression)) return false;
    std::string lower;
    for (char c : encoding)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    if (lower != "utf-8" && lower != "utf8")
        return Fail(failure, Problem::SlobEncodingUnsupported, 8 + 16, 0, encoding);
    compression_ = SlobCompressionNamed(compression);
    if (compression_ == SlobCompression::Unknown)
        return Fail(failure, Problem::SlobCompressionUnknown, 8 + 16, 0, compression);
    const std::uint64_t tagCount = Number(at++, 1, failure, ok);
    if (!ok) return false;
    for (std::uint64_t k = 0; k < tagCount; ++k) {
        std::string key, value;
        if (!text(1, key) || !text(1, value)) return false;
        tags_[key] = value;
    }
    const std::uint64_t typeCount = Number(at++, 1, failure, ok);
    if (!ok) return false;
    for (std::uint64_t k = 0; k < typeCount; ++k) {
        std::string type;
        if (!text(2, type)) return false;
        contentTypes_.push_back(std::move(type));
    }
    const std::uint64_t blobCount = Number(at, 4, failure, ok);
    const std::uint64_t storeOffset = ok ? Number(at + 4, 8, failure, ok) : 0;
    const std::uint64_t size = ok ? Number(at + 12, 8, failure, ok) : 0;
    if (!ok) return false;
    at += 20;
    if (size != static_cast<std::uint64_t>(size_))
        return Fail(failure, Problem::SlobSizeWrong, at - 8, 0, std::to_string(size));
    refCount_ = static_cast<std::uint32_t>(Number(at, 4, failure, ok));
    if (!ok) return false;
    refPositions_ = at + 4;
    refData_ = refPositions_ + 8 * static_cast<std::int64_t>(refCount_);
    if (storeOffset > static_cast<std::uint64_t>(size_))
        return Fail(failure, Problem::SectionPastEnd, at, size_);
    const auto store = static_cast<std::int64_t>(storeOffset);
    binCount_ = static_cast<std::uint32_t>(Number(store, 4, failure, ok));
    if (!ok) return false;
    binPositions_ = store + 4;
    binData_ = binPositions_ + 8 * static_cast<std::int64_t>(binCount_);
    if (binData_ > size_ || refData_ > size_)
        return Fail(failure, Problem::SectionPastEnd, store, size_);
    // Each bin's item count and content types, before its compressed bytes.
    binTypesStart_.clear();
    types_.clear();
    for (std::uint32_t b = 0; b < binCount_; ++b) {
        const std::uint64_t position = Number(binPositions_ + 8 * std::int64_t{b}, 8, failure, ok);
        if (!ok) return false;
        const std::int64_t item = binData_ + static_cast<std::int64_t>(position);
        const std::uint64_t items = Number(item, 4, failure, ok);
        if (!ok) return false;
        if (items > 0xFFFF || types_.size() + items > blobCount + 0xFFFF)
            return Fail(failure, Problem::SlobStoreBad, item);
        std::string ids;
        if (!Read(item + 4, items, ids, failure)) return false;
        binTypesStart_.push_back(static_cast<std::uint32_t>(types_.size()));
        types_.insert(types_.end(), ids.begin(), ids.end());
    }
    binTypesStart_.push_back(static_cast<std::uint32_t>(types_.size()));
    return true;
}

std::string_view SlobFile::ContentType(std::uint32_t bin, std::uint16_t item) const {
    if (bin >= binCount_ || item >= binTypesStart_[bin + 1] - binTypesStart_[bin]) return {};
    const std::uint8_t type = types_[binTypesStart_[bin] + item];
    return type < contentTypes_.size() ? std::string_view(contentTypes_[type]) : std::string_view{};
}

bool SlobFile::ReadRef(std::uint32_t index, Ref& ref, SourceFailure& failure) {
    bool ok = true;
    const std::uint64_t position = Number(refPositions_ + 8 * std::int64_t{index}, 8, failure, ok);
    if (!ok) return false;
    if (position > static_cast<std::uint64_t>(size_ - refData_))
        return Fail(failure, Problem::SectionPastEnd, refPositions_ + 8 * std::int64_t{index},
                    size_);
    std::int64_t at = refData_ + static_cast<std::int64_t>(position);
    const std::uint64_t length = Number(at, 2, failure, ok);
    if (!ok || !Read(at + 2, length, ref.key, failure)) return false;
    at += 2 + static_cast<std::int64_t>(length);
    ref.bin = static_cast<std::uint32_t>(Number(at, 4, failure, ok));
    if (!ok) return false;
    ref.item = static_cast<std::uint16_t>(Number(at + 4, 2, failure, ok));
    return ok;
}

bool SlobFile::ReadStored(std::uint32_t bin, std::int64_t& at, std::string& stored,
                          SourceFailure& failure) {
    const std::uint32_t items = binTypesStart_[bin + 1] - binTypesStart_[bin];
    bool ok = true;
    const std::uint64_t position = Number(binPositions_ + 8 * std::int64_t{bin}, 8, failure, ok);
    if (!ok) return false;
    at = binData_ + static_cast<std::int64_t>(position) + 4 + items;
    const std::uint64_t length = Number(at, 4, failure, ok);
    return ok && Read(at + 4, length, stored, failure);
}

void SlobFile::PlanBins(std::vector<std::uint32_t> bins) {
    ahead_.clear();
    plan_ = std::move(bins);
    planned_ = submitted_ = 0;
}

void SlobFile::DecodeAhead(std::uint32_t bin) {
    while (planned_ < plan_.size() && plan_[planned_] != bin)
        ++planned_;
    if (planned_ == plan_.size()) return;
    submitted_ = std::max(submitted_, planned_ + 1);
    while (submitted_ < plan_.size() && submitted_ <= planned_ + kAhead) {
        Ahead ahead{plan_[submitted_], 0, {}};
        std::string stored;
        SourceFailure unused;
        // A bin that does not read is read again when its turn comes, and fails then.
        if (ahead.bin >= binCount_ || !ReadStored(ahead.bin, ahead.at, stored, unused)) {
            submitted_ = plan_.size();
            return;
        }
        const SlobCompression compression = compression_;
        try {
            ahead.decoded =
                std::async(std::launch::async, [compression, stored = std::move(stored)] {
                    DecodedBin decoded;
                    decoded.ok =
                        DecodeSlobBin(compression, stored, kMaxBin, decoded.bytes, decoded.detail);
                    return decoded;
                });
        } catch (const std::system_error&) {
            // No thread to spare: the bins are decoded as they are read.
            submitted_ = plan_.size();
            return;
        }
        ahead_.push_back(std::move(ahead));
        ++submitted_;
    }
}

bool SlobFile::ReadItem(std::uint32_t bin, std::uint16_t item, std::string& content,
                        SourceFailure& failure) {
    std::string_view view;
    if (!ReadItem(bin, item, view, failure)) return false;
    content.assign(view);
    return true;
}

bool SlobFile::ReadItem(std::uint32_t bin, std::uint16_t item, std::string_view& content,
                        SourceFailure& failure) {
    if (bin >= binCount_) return Fail(failure, Problem::SlobStoreBad, binPositions_);
    const std::uint32_t items = binTypesStart_[bin + 1] - binTypesStart_[bin];
    if (decodedBin_ != bin) {
        decodedBin_ = UINT32_MAX;
        if (!ahead_.empty() && ahead_.front().bin == bin) {
            DecodedBin decoded = ahead_.front().decoded.get();
            const std::int64_t at = ahead_.front().at;
            ahead_.pop_front();
            if (!decoded.ok)
                return Fail(failure, Problem::BrokenCompression, at + 4, 0, decoded.detail);
            decoded_.swap(decoded.bytes);
        } else {
            std::int64_t at = 0;
            if (!ReadStored(bin, at, stored_, failure)) return false;
            std::string detail;
            if (!DecodeSlobBin(compression_, stored_, kMaxBin, decoded_, detail))
                return Fail(failure, Problem::BrokenCompression, at + 4, 0, detail);
        }
        decodedBin_ = bin;
        DecodeAhead(bin);
    }
    // The decoded bin: each item's offset (4 bytes), then each item's length and bytes.
    const std::size_t directory = 4 * std::size_t{items};
    if (item >= items || decoded_.size() < directory)
        return Fail(failure, Problem::SlobStoreBad, -1);
    const std::uint64_t offset = Be(std::string_view(decoded_).substr(4 * std::size_t{item}, 4));
    if (offset + 4 > decoded_.size() - directory) return Fail(failure, Problem::SlobStoreBad, -1);
    const std::size_t start = directory + static_cast<std::size_t>(offset);
    const std::uint64_t length = Be(std::string_view(decoded_).substr(start, 4));
    if (length > decoded_.size() - start - 4) return Fail(failure, Problem::SlobStoreBad, -1);
    content = std::string_view(decoded_).substr(start + 4, static_cast<std::size_t>(length));
    return true;
}

}  // namespace tolvek
