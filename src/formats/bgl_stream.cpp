#include "formats/bgl_stream.h"

namespace tolvek {
namespace {

using Problem = SourceFailure::Problem;

// A record is one entry or resource; one larger than a stored value can hold is refused
// before it is read.
constexpr std::uint64_t kMaxRecord = 1'000'000'000;

}  // namespace

BglStream::BglStream() = default;
BglStream::~BglStream() = default;

bool BglStream::Close(std::string& reason) {
    inflater_.Stop();
    return file_.Close(reason);
}

bool BglStream::Fail(SourceFailure& failure, Problem problem, std::int64_t offset,
                     std::string detail) {
    return FileFaulted(failure, problem, path_, offset, 0, std::move(detail));
}

bool BglStream::Open(const std::string& utf8Path, SourceFailure& failure, ReadProgress* progress) {
    path_ = utf8Path;
    progress_ = progress;
    inflater_.Stop();
    pending_.clear();
    at_ = 0;
    taken_ = 0;
    ending_ = InflateAhead::Ending::None;
    std::string reason;
    if (!file_.Open(utf8Path, reason))
        return SystemFailed(failure, SourceFailure::Step::Open, utf8Path, reason);
    // The signature, then where the gzip stream starts, big-endian.
    unsigned char head[6];
    if (file_.ReadAt(head, sizeof head, 0, reason) != 6 || head[0] != 0x12 || head[1] != 0x34 ||
        head[2] != 0x00 || (head[3] != 0x01 && head[3] != 0x02))
        return Fail(failure, Problem::BglHeaderBad, 0);
    const std::int64_t start = (std::int64_t{head[4]} << 8) | head[5];
    // The gzip header: 10 bytes, then the optional extra field, name, comment and header CRC.
    unsigned char gz[10];
    if (start < 6 || file_.ReadAt(gz, sizeof gz, start, reason) != 10 || gz[0] != 0x1F ||
        gz[1] != 0x8B || gz[2] != 8)
        return Fail(failure, Problem::BglHeaderBad, start);
    std::int64_t at = start + 10;
    const int flags = gz[3];
    if (flags & 4) {
        unsigned char size[2];
        if (file_.ReadAt(size, 2, at, reason) != 2) return Fail(failure, Problem::BglHeaderBad, at);
        at += 2 + (size[0] | (size[1] << 8));
    }
    for (const int flag : {8, 16}) {
        if (!(flags & flag)) continue;
        char c = 1;
        do {
            if (file_.ReadAt(&c, 1, at++, reason) != 1)
                return Fail(failure, Problem::BglHeaderBad, at);
        } while (c != 0);
    }
    if (flags & 2) at += 2;
    if (progress_) {
        progress_->fileSize.store(file_.Identity().size, std::memory_order_relaxed);
        progress_->bytesRead.store(at, std::memory_order_relaxed);
    }
    inflater_.Start(file_, at, progress_);
    return true;
}

bool BglStream::Fill(std::size_t wanted, SourceFailure& failure) {
    using Ending = InflateAhead::Ending;
    while (pending_.size() - at_ < wanted && ending_ == Ending::None) {
        inflater_.Next(chunk_);
        taken_ += static_cast<std::int64_t>(at_);
        if (at_ == pending_.size()) {
            // Most records lie within one chunk: the chunk is taken as it is.
            pending_.swap(chunk_.bytes);
        } else {
            pending_.erase(0, at_);
            pending_.append(chunk_.bytes);
        }
        at_ = 0;
        ending_ = chunk_.ending;
        endingDetail_ = std::move(chunk_.detail);
    }
    if (pending_.size() - at_ >= wanted) return true;
    switch (ending_) {
        case Ending::ReadFailed:
            return SystemFailed(failure, SourceFailure::Step::Read, path_, endingDetail_);
        case Ending::CutShort:
            // The deflate stream ends without its last block: the file is cut short.
            return Fail(failure, Problem::BrokenCompression, file_.Identity().size);
        case Ending::Broken:
            return Fail(failure, Problem::BrokenCompression, -1, endingDetail_);
        default:
            return true;
    }
}

BglStream::Step BglStream::Next(BglRecord& record, SourceFailure& failure) {
    if (!Fill(1, failure)) return Step::Failed;
    if (pending_.size() == at_) return Step::End;
    record.offset = taken_ + static_cast<std::int64_t>(at_);
    const auto first = static_cast<unsigned char>(pending_[at_]);
    record.type = first & 0x0F;
    std::uint64_t length = first >> 4;
    std::size_t head = 1;
    // A small length is the high four bits less 4; otherwise they give how many bytes hold it.
    if (length < 4) {
        const std::size_t bytes = static_cast<std::size_t>(length) + 1;
        if (!Fill(1 + bytes, failure)) return Step::Failed;
        if (pending_.size() - at_ < 1 + bytes) {
            Fail(failure, Problem::BglRecordCut, record.offset);
            return Step::Failed;
        }
        length = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            length = (length << 8) | static_cast<unsigned char>(pending_[at_ + 1 + i]);
        head += bytes;
    } else {
        length -= 4;
    }
    if (length > kMaxRecord) {
        Fail(failure, Problem::BglRecordTooLarge, record.offset, std::to_string(length));
        return Step::Failed;
    }
    if (!Fill(head + length, failure)) return Step::Failed;
    if (pending_.size() - at_ < head + length) {
        Fail(failure, Problem::BglRecordCut, record.offset);
        return Step::Failed;
    }
    record.data = std::string_view(pending_).substr(at_ + head, static_cast<std::size_t>(length));
    at_ += head + static_cast<std::size_t>(length);
    return Step::Record;
}

}  // namespace tolvek
