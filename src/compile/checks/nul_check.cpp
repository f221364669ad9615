#include "compile/checks/nul_check.h"

#include <algorithm>

#include "platform/byte_search.h"

namespace tolvek {
namespace {

// UTF-16 puts a NUL in every other byte of ASCII text and in most of the line ends and blanks
// of any other: the NULs of the sample stand almost all in one parity.
bool LooksUtf16(long long nuls, long long otherParityNuls, long long pairs) {
    return nuls >= 2 && nuls * 16 >= pairs && otherParityNuls * 16 <= nuls;
}

}  // namespace

NulCheck::NulCheck(ByteOrderMark bom)
    : utf16_(bom == ByteOrderMark::Utf16Le || bom == ByteOrderMark::Utf16Be),
      offset_(bom == ByteOrderMark::Utf8 ? 3 : 0) {}

void NulCheck::FindNul(std::string_view part, std::size_t start, long long lineNumber) {
    const char* nul = FindByte(part.data(), part.size(), '\0');
    if (nul == nullptr) return;
    sawNul_ = true;
    nulLine_ = lineNumber;
    nulPosition_ = static_cast<long long>(start) + (nul - part.data()) + 1;
}

// The bytes at the start of the file by their parity: UTF-16 without a byte-order mark has
// its NULs all in odd (little-endian) or all in even places.
void NulCheck::Sample(std::string_view part) {
    const auto n = std::min<long long>(static_cast<long long>(part.size()), kSampleBytes - offset_);
    for (long long i = 0; i < n; ++i) {
        if (part[static_cast<std::size_t>(i)] != '\0') continue;
        ++((offset_ + i) % 2 == 0 ? evenNuls_ : oddNuls_);
    }
}

void NulCheck::Finish(FindingSink& sink) {
    if (sawNul_ && !decided_) Decide(sink);
}

void NulCheck::Decide(FindingSink& sink) {
    decided_ = true;
    const long long pairs = std::min(offset_, kSampleBytes) / 2;
    SourceFinding f;
    if (!utf16_ && LooksUtf16(oddNuls_, evenNuls_, pairs)) {
        f = SourceFinding::At(SourceFinding::Kind::Utf16WithoutBom, 1, SourceFinding::Utf16{});
    } else if (!utf16_ && LooksUtf16(evenNuls_, oddNuls_, pairs)) {
        f = SourceFinding::At(SourceFinding::Kind::Utf16WithoutBom, 1,
                              SourceFinding::Utf16{.bigEndian = true});
    } else {
        f = SourceFinding::At(SourceFinding::Kind::NulBytes, 1,
                              SourceFinding::Nul{.line = nulLine_, .position = nulPosition_});
    }
    sink.Report(std::move(f));
    noText_ = true;
}

}  // namespace tolvek
