#include "formats/article_file.h"

#include <algorithm>

namespace tolvek {

bool ArticleFile::Open(const std::string& utf8Path, std::string& reason) {
    chunks_.Stop();
    compressed_ = notDictzip_ = broken_ = false;
    layout_ = {};
    brokenAt_ = -1;
    reason_.clear();
    overlongSeen_.clear();
    overlong_.clear();
    if (!file_.Open(utf8Path, reason)) return false;
    unsigned char magic[2] = {};
    compressed_ = file_.ReadAt(magic, 2, 0, reason) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    size_ = static_cast<std::uint64_t>(file_.Identity().size);
    if (!compressed_) return true;
    size_ = 0;
    notDictzip_ = true;
    if (!ReadDictzipLayout(file_, layout_, reason)) return false;
    if (layout_.Chunks() == 0) return reason.empty();
    notDictzip_ = false;
    size_ = layout_.size;
    overlongSeen_.assign(layout_.Chunks(), false);
    return chunks_.Start(file_, layout_, reason);
}

bool ArticleFile::Close(std::string& reason) {
    chunks_.Stop();
    std::string().swap(joined_);
    if (!file_.IsOpen()) return true;
    return file_.Close(reason);
}

const std::vector<char>* ArticleFile::Chunk(std::size_t index) {
    bool broken = false;
    bool overlong = false;
    std::string reason;
    const std::vector<char>* chunk = chunks_.Chunk(index, broken, overlong, reason);
    if (overlong && !overlongSeen_[index]) {
        overlongSeen_[index] = true;
        overlong_.push_back(index);
    }
    if (chunk != nullptr) return chunk;
    if (broken) {
        broken_ = true;
        brokenAt_ = static_cast<std::int64_t>(layout_.chunkStarts[index]);
    }
    reason_ = std::move(reason);
    return nullptr;
}

bool ArticleFile::TakeOverlongChunk(std::int64_t& at, std::uint32_t& length) {
    if (overlong_.empty()) return false;
    const std::size_t index = overlong_.front();
    overlong_.erase(overlong_.begin());
    at = static_cast<std::int64_t>(layout_.chunkStarts[index]);
    length = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        layout_.chunkLength, layout_.size - std::uint64_t{index} * layout_.chunkLength));
    return true;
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
        const std::size_t index = static_cast<std::size_t>(at / layout_.chunkLength);
        const std::vector<char>* chunk = Chunk(index);
        if (chunk == nullptr) return Result::Failed;
        const std::size_t from = static_cast<std::size_t>(at % layout_.chunkLength);
        const std::size_t take =
            std::min<std::size_t>(layout_.chunkLength - from, size - out.size());
        out.append(chunk->data() + from, take);
    }
    return Result::Read;
}

ArticleFile::Result ArticleFile::Read(std::uint64_t offset, std::uint32_t size,
                                      std::string_view& text) {
    text = {};
    if (compressed_ && !notDictzip_ && size > 0 && offset <= size_ && size <= size_ - offset &&
        offset % layout_.chunkLength + size <= layout_.chunkLength) {
        const std::vector<char>* chunk =
            Chunk(static_cast<std::size_t>(offset / layout_.chunkLength));
        if (chunk == nullptr) return Result::Failed;
        text = std::string_view(chunk->data() + offset % layout_.chunkLength, size);
        return Result::Read;
    }
    const Result result = Read(offset, size, joined_);
    text = joined_;
    return result;
}

bool OpenForArticles(ArticleFile& file, const std::string& utf8Path, SourceFailure::Step step,
                     SourceFailure& failure) {
    std::string reason;
    if (!file.Open(utf8Path, reason)) return SystemFailed(failure, step, utf8Path, reason);
    if (!file.NotDictzip()) return true;
    failure = {};
    failure.step = step;
    failure.problem = SourceFailure::Problem::NotDictzip;
    failure.path = utf8Path;
    if (file.CutShort()) {
        failure.problem = SourceFailure::Problem::DictzipCutShort;
        failure.offset = static_cast<std::int64_t>(file.CutAt());
        failure.value = static_cast<long long>(file.ListedEnd());
    }
    return false;
}

}  // namespace tolvek
