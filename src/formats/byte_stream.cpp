#include "formats/byte_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tolvek {
namespace {
constexpr std::size_t kBlock = 1 << 18;
}

struct ByteStream::Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
};

ByteStream::ByteStream() : raw_(kBlock), buffer_(kBlock) {}
ByteStream::~ByteStream() = default;

void ByteStream::Fail(std::string reason, bool broken) {
    failed_ = true;
    broken_ = broken;
    reason_ = std::move(reason);
    pos_ = end_ = 0;
}

bool ByteStream::Open(const std::string& utf8Path, std::string& reason, ReadProgress* progress) {
    progress_ = progress;
    pos_ = end_ = 0;
    eof_ = streamEnd_ = failed_ = broken_ = false;
    reason_.clear();
    position_ = 0;
    inflater_.reset();
    if (!file_.Open(utf8Path, reason)) return false;
    if (progress_ != nullptr) {
        progress_->fileSize.store(file_.Identity().size, std::memory_order_relaxed);
        progress_->bytesRead.store(0, std::memory_order_relaxed);
    }
    unsigned char magic[2] = {};
    std::string unused;
    compressed_ = file_.ReadAt(magic, 2, 0, unused) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    if (compressed_) {
        inflater_ = std::make_unique<Inflater>();
        // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
        if (inflateInit2(&inflater_->stream, 16 + MAX_WBITS) != Z_OK) {
            reason = "zlib: inflateInit2";
            return false;
        }
        inflater_->ready = true;
    }
    return true;
}

bool ByteStream::Close(std::string& reason) {
    inflater_.reset();
    if (!file_.IsOpen()) return true;
    return file_.Close(reason);
}

bool ByteStream::Fill() {
    pos_ = end_ = 0;
    if (failed_ || !file_.IsOpen()) return false;
    if (compressed_) return FillInflated();
    if (eof_) return false;
    std::string reason;
    const std::int64_t n = file_.Read(buffer_.data(), buffer_.size(), reason);
    if (n < 0) {
        Fail(std::move(reason), false);
        return false;
    }
    if (progress_ != nullptr) progress_->bytesRead.fetch_add(n, std::memory_order_relaxed);
    if (n == 0) {
        eof_ = true;
        return false;
    }
    end_ = static_cast<std::size_t>(n);
    return true;
}

bool ByteStream::FillInflated() {
    z_stream& z = inflater_->stream;
    while (!streamEnd_) {
        if (z.avail_in == 0 && !eof_) {
            std::string reason;
            const std::int64_t n = file_.Read(raw_.data(), raw_.size(), reason);
            if (n < 0) {
                Fail(std::move(reason), false);
                return false;
            }
            if (progress_ != nullptr) progress_->bytesRead.fetch_add(n, std::memory_order_relaxed);
            if (n == 0) eof_ = true;
            z.next_in = reinterpret_cast<Bytef*>(raw_.data());
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer_.data());
        z.avail_out = static_cast<uInt>(buffer_.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        end_ = buffer_.size() - z.avail_out;
        if (rc == Z_STREAM_END) {
            streamEnd_ = true;
        } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && end_ > 0)) {
            if (rc == Z_BUF_ERROR && eof_) {
                Fail({}, true);  // no reason: the data ends early
                return false;
            }
            Fail(z.msg != nullptr ? z.msg : "zlib " + std::to_string(rc), true);
            return false;
        }
        if (end_ > 0) return true;
        if (eof_ && z.avail_in == 0 && !streamEnd_) {
            Fail({}, true);  // no reason: the data ends early
            return false;
        }
    }
    return false;
}

bool ByteStream::AtEnd() {
    return pos_ == end_ && !Fill();
}

bool ByteStream::ReadUntil(char delimiter, std::string& out) {
    for (;;) {
        if (pos_ == end_ && !Fill()) return false;
        const char* start = buffer_.data() + pos_;
        const auto* found = static_cast<const char*>(std::memchr(start, delimiter, end_ - pos_));
        const std::size_t take =
            found != nullptr ? static_cast<std::size_t>(found - start) : end_ - pos_;
        out.append(start, take);
        pos_ += take;
        position_ += static_cast<std::int64_t>(take);
        if (found != nullptr) {
            ++pos_;
            ++position_;
            return true;
        }
    }
}

bool ByteStream::ReadExact(void* into, std::size_t size) {
    auto* out = static_cast<char*>(into);
    while (size > 0) {
        if (pos_ == end_ && !Fill()) return false;
        const std::size_t take = std::min(size, end_ - pos_);
        std::memcpy(out, buffer_.data() + pos_, take);
        out += take;
        size -= take;
        pos_ += take;
        position_ += static_cast<std::int64_t>(take);
    }
    return true;
}

std::size_t ByteStream::ReadSome(void* into, std::size_t capacity) {
    auto* out = static_cast<char*>(into);
    std::size_t got = 0;
    while (got < capacity) {
        if (pos_ == end_ && !Fill()) break;
        const std::size_t take = std::min(capacity - got, end_ - pos_);
        std::memcpy(out + got, buffer_.data() + pos_, take);
        got += take;
        pos_ += take;
        position_ += static_cast<std::int64_t>(take);
    }
    return got;
}

}  // namespace tolvek
