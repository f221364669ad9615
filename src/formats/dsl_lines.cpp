#include "formats/dsl_lines.h"

#include <vector>

namespace tolvek {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// A line of more than this is long: it changes hands instead of being copied, and its room is
// made at once when its length is expected.
constexpr std::size_t kLarge = 1 << 20;

}  // namespace

DslDecodedLines::DslDecodedLines(MarkupByteSource& bytes, const DslEncodingFound& encoding,
                                 int unstatedCodePage)
    : bytes_(bytes),
      decoder_(encoding.encoding,
               encoding.encoding == DslEncoding::CodePage ? encoding.codePage : unstatedCodePage,
               encoding.bomLength),
      skip_(encoding.bomLength) {
    decoder_.KeepBadPlaces(&decoderBad_);
}

void DslDecodedLines::PlaceBad() {
    for (const std::size_t at : decoderBad_) {
        if (placed_ < kPlacedBad) {
            bad_.push_back(base_ + at);
            ++placed_;
        } else {
            ++notPlaced_;
        }
    }
    decoderBad_.clear();
}

bool DslDecodedLines::Fill() {
    if (ended_) return false;
    std::vector<char>& piece = piece_;
    piece.resize(kPiece);
    std::size_t got = bytes_.Read(piece.data(), piece.size());
    while (got > 0 && skip_ > 0) {
        const std::size_t skipped = skip_ < got ? skip_ : got;
        piece.erase(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(skipped));
        got -= skipped;
        skip_ -= skipped;
        if (got == 0) {
            got = bytes_.Read(piece.data(), piece.size());
            if (got == 0) break;
        }
    }
    if (pos_ > 0) {
        text_.erase(0, pos_);
        scanned_ -= pos_;
        base_ += pos_;
        pos_ = 0;
    }
    if (got == 0) {
        decoder_.Finish(text_);
        PlaceBad();
        ended_ = true;
        return false;
    }
    consumed_ += got;
    // A long line's room: the expected line's and what its last piece holds after it, or
    // sixteen times what it holds so far, but no more than the rest of the source could decode
    // to (a unit of UTF-16 is at most three bytes of UTF-8). Each growth is a copy of the line
    // and fresh pages for it: doubling was most of the reading of a line of 100 MB.
    if (text_.size() >= kLarge && text_.capacity() - text_.size() < 2 * kPiece) {
        std::size_t room = 16 * text_.size();
        if (expected_ > text_.size()) {
            room = expected_ + 2 * kPiece;
        } else if (input_ > consumed_) {
            const std::uint64_t rest = text_.size() + (input_ - consumed_) * 3 / 2 + 2 * kPiece;
            if (rest < room) room = static_cast<std::size_t>(rest);
        }
        if (room > text_.capacity() && room_.capacity() >= room) {
            room_.assign(text_);
            text_.swap(room_);
            std::string().swap(room_);
        } else if (room > text_.capacity()) {
            text_.reserve(room);
        }
    }
    decoder_.Append(std::string_view(piece.data(), got), text_);
    PlaceBad();
    return true;
}

void DslDecodedLines::Take(std::size_t length, std::size_t next, std::string& line) {
    const std::uint64_t start = base_ + pos_;
    lineBad_.clear();
    while (!bad_.empty() && bad_.front() < base_ + next) {
        if (bad_.front() < start + length)
            lineBad_.push_back(static_cast<std::size_t>(bad_.front() - start));
        bad_.pop_front();
    }
    if (length > longest_) longest_ = length;
    // A line that fills most of the text (one of many pieces) changes hands instead of being
    // copied, and only what follows it is kept.
    if (pos_ == 0 && length >= kLarge) {
        line.swap(text_);
        text_.assign(line, next, std::string::npos);
        line.resize(length);
        base_ += next;
        pos_ = scanned_ = 0;
        return;
    }
    line.assign(text_, pos_, length);
    pos_ = scanned_ = next;
}

bool DslDecodedLines::NextLine(std::string& line) {
    if (scanned_ < pos_) scanned_ = pos_;
    for (;;) {
        // Only what the last piece added is searched: a line of many pieces is read in time
        // proportional to its length.
        const std::size_t end = text_.find('\n', scanned_);
        scanned_ = text_.size();
        if (end != std::string::npos) {
            std::size_t length = end - pos_;
            if (length > 0 && text_[end - 1] == '\r') --length;
            Take(length, end + 1, line);
            return true;
        }
        if (!Fill()) {
            if (pos_ >= text_.size()) return false;
            std::size_t length = text_.size() - pos_;
            if (text_.back() == '\r') --length;
            Take(length, text_.size(), line);
            return true;
        }
    }
}

}  // namespace tolvek
