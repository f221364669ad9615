#include "compile/checks/bad_byte_window.h"

#include <algorithm>

#include "compile/checks/source_line.h"

namespace tolvek {
namespace {

// A few more bytes after the bad one than are shown, to end the quote on a whole character and
// to know whether the line goes on.
constexpr std::size_t kSlack = 4;
// The bytes kept from the parts before: those shown before the bad byte, and the sequence that
// a part's end cut, which may be the bad one.
constexpr std::size_t kTail = BadByteWindow::kBefore + 3;

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

void BadByteWindow::OnPart(std::string_view part, std::size_t start, std::size_t bad, bool gather) {
    if (wanted_ > 0) {
        const std::size_t taken = std::min(wanted_, part.size());
        window_.append(part.substr(0, taken));
        wanted_ -= taken;
    }
    if (bad != SourceLine::kNoBadByte) {
        position_ = static_cast<long long>(bad) + 1;
        if (gather) Gather(bad, part, start);
    } else if (position_ == 0) {
        KeepTail(part);
    }
}

BadByteWindow::Excerpt BadByteWindow::Quoted() const {
    std::size_t end = std::min(window_.size(), badAt_ + kAfter);
    while (end > badAt_ + 1 && end < window_.size() && IsContinuation(window_[end]))
        --end;
    Excerpt excerpt{window_.substr(0, end), start_ > 0, end < window_.size()};
    std::erase(excerpt.bytes, '\r');
    return excerpt;
}

void BadByteWindow::KeepTail(std::string_view part) {
    if (part.size() >= kTail) {
        tail_.assign(part.substr(part.size() - kTail));
        return;
    }
    tail_.append(part);
    if (tail_.size() > kTail) tail_.erase(0, tail_.size() - kTail);
}

// The bad byte is at `bad` (0-based) of the line; the part begins at `partStart`.
void BadByteWindow::Gather(std::size_t bad, std::string_view part, std::size_t partStart) {
    std::string joined = tail_;
    joined.append(part);
    const std::size_t joinedStart = partStart - tail_.size();
    const std::size_t at = bad - joinedStart;
    std::size_t from = at > kBefore ? at - kBefore : 0;
    // Before the first bad byte the line is UTF-8: the quote starts on a whole character.
    while (from < at && IsContinuation(joined[from]))
        ++from;
    const std::size_t wanted = at - from + kAfter + kSlack;
    window_.assign(joined, from, wanted);
    badAt_ = at - from;
    wanted_ = wanted - window_.size();
    start_ = joinedStart + from;
}

}  // namespace tolvek
