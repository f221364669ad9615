#include "compile/source_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compile/log_texts.h"
#include "compile/stray_byte_reading.h"
#include "compile/visible_text.h"
#include "platform/ansi_code_page.h"
#include "platform/byte_search.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// Longer lines are never taken for a separator.
constexpr std::size_t kMaxSeparatorBytes = 64;
constexpr std::size_t kMaxCandidates = 16;
// Enough of a line's first bytes for a quote of 100 characters and a little more.
constexpr std::size_t kPrefixBytes = 512;
// Entries out of step in a row before a shift is reported: one entry whose word or definition
// happens to be the separator is no shift.
constexpr long long kShiftRun = 3;
constexpr long long kSeedEntries = 100;
// Lines not in UTF-8 remembered for the definitions pass; with more it validates every line.
constexpr std::size_t kRememberedLinesNotUtf8 = 4096;
// The text around a line's first bad byte: this many bytes before it and after it.
constexpr std::size_t kBeforeBadByte = 16;
constexpr std::size_t kAfterBadByte = 24;
// A few more bytes after it than are shown, to end the quote on a whole character and to
// know whether the line goes on.
constexpr std::size_t kWindowSlack = 4;
// Lines not UTF-8 whose reading in each code page is judged, for the note at the end.
constexpr long long kJudgedLines = 64;
// The start of the file whose NULs tell UTF-16 from other bytes.
constexpr long long kSampleBytes = 4096;

// Cyrillic in windows-1251 is letters from 0xC0 up (and Ё, ё), written in runs of letters;
// accented Latin in windows-1252 mostly stands alone among ASCII letters.
bool LooksCyrillic(std::string_view bytes) {
    long long high = 0, letters = 0, inRuns = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        ++high;
        if (b >= 0xC0 || b == 0xA8 || b == 0xB8) ++letters;
        const bool before = i > 0 && static_cast<unsigned char>(bytes[i - 1]) >= 0x80;
        const bool after = i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80;
        if (before || after) ++inRuns;
    }
    return high > 0 && letters * 10 >= high * 8 && inRuns * 2 >= high;
}

SourceCheck::Candidate NewCandidate(std::string_view value) {
    SourceCheck::Candidate c;
    c.value = value;
    c.repeats = 1;
    return c;
}

// The length of the UTF-8 sequence a lead byte begins (invalid leads count as 4: the
// validation rejects them).
std::size_t SequenceBytes(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string_view WithoutFinalCr(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    return bytes;
}

// Eight bytes at a time: every line of a UTF-8 source is asked, and most lines are ASCII.
bool HasNonAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes.data() + i, 8);
        if (chunk & 0x8080808080808080ULL) return true;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return true;
    return false;
}

// UTF-16 puts a NUL in every other byte of ASCII text and in most of the line ends and blanks
// of any other: the NULs of the sample stand almost all in one parity.
bool LooksUtf16(long long nuls, long long otherParityNuls, long long pairs) {
    return nuls >= 2 && nuls * 16 >= pairs && otherParityNuls * 16 <= nuls;
}

}  // namespace

SourceCheck::SourceCheck(SourceEncoding chosen, ByteOrderMark bom, int ansiCodePage,
                         bool codePageNamed)
    : encoding_(bom == ByteOrderMark::None ? chosen : SourceEncoding::Utf8),
      ansiCodePage_(ansiCodePage),
      codePageNamed_(codePageNamed),
      utf16_(bom == ByteOrderMark::Utf16Le || bom == ByteOrderMark::Utf16Be),
      offset_(bom == ByteOrderMark::Utf8 ? 3 : 0) {
    if (bom == ByteOrderMark::Utf8) {
        auto f = SourceFinding::At(SourceFinding::Kind::Utf8Bom, 1);
        f.note = chosen == SourceEncoding::Utf8;
        f.chosen = chosen;
        Report(std::move(f));
    } else if (bom != ByteOrderMark::None) {
        auto f = SourceFinding::At(SourceFinding::Kind::Utf16Bom, 1);
        f.bigEndian = bom == ByteOrderMark::Utf16Be;
        f.chosen = chosen;
        Report(std::move(f));
    }
}

SourceCheck::SourceCheck(const TSourceReader& reader, int namedCodePage)
    : SourceCheck(reader.ChosenEncoding(), reader.Bom(), NamedOrSystemAnsiCodePage(namedCodePage),
                  namedCodePage != 0) {}

SourceCheck::~SourceCheck() = default;

void SourceCheck::OnLinePart(std::string_view bytes) {
    if (bytes.empty()) return;
    if (lines_ == 0 && !firstLineHasInnerCr_) {
        // The first line: a CR with anything after it means lines were run together.
        const std::size_t cr = bytes.find('\r');
        if (lineEndsInCr_ || (cr != std::string_view::npos && cr + 1 < bytes.size()))
            firstLineHasInnerCr_ = true;
        lineEndsInCr_ = bytes.back() == '\r';
    }
    if (offset_ < kSampleBytes) SampleBytes(bytes);
    if (!sawNul_) FindNul(bytes);
    if (windowWanted_ > 0) {
        const std::size_t taken = std::min(windowWanted_, bytes.size());
        badWindow_.append(bytes.substr(0, taken));
        windowWanted_ -= taken;
    }
    const std::size_t start = lineBytes_;
    lineBytes_ += bytes.size();
    offset_ += static_cast<long long>(bytes.size());
    if (prefix_.size() < kPrefixBytes)
        prefix_.append(bytes.substr(0, kPrefixBytes - prefix_.size()));
    if (lineOnlyCrs_) lineOnlyCrs_ = bytes.find_first_not_of('\r') == std::string_view::npos;
    // UTF-8 validation tells a bad line; whether a good one goes beyond ASCII is asked apart,
    // for the share of such lines that are bad.
    if (!lineHasNonAscii_) lineHasNonAscii_ = HasNonAscii(bytes);
    if (lineIsUtf8_) ValidatePart(bytes, start);
    if (lineIsUtf8_ && encoding_ == SourceEncoding::Utf8) KeepTail(bytes);
}

void SourceCheck::SampleBytes(std::string_view bytes) {
    const auto n =
        std::min<long long>(static_cast<long long>(bytes.size()), kSampleBytes - offset_);
    for (long long i = 0; i < n; ++i) {
        if (bytes[static_cast<std::size_t>(i)] != '\0') continue;
        ++((offset_ + i) % 2 == 0 ? evenNuls_ : oddNuls_);
    }
}

void SourceCheck::FindNul(std::string_view bytes) {
    const char* nul = FindByte(bytes.data(), bytes.size(), '\0');
    if (nul == nullptr) return;
    sawNul_ = true;
    nulLine_ = lines_ + 1;
    nulPosition_ = static_cast<long long>(lineBytes_) + (nul - bytes.data()) + 1;
}

void SourceCheck::DecideNoText() {
    noTextDecided_ = true;
    const long long pairs = std::min(offset_, kSampleBytes) / 2;
    SourceFinding f;
    if (!utf16_ && LooksUtf16(oddNuls_, evenNuls_, pairs)) {
        f = SourceFinding::At(SourceFinding::Kind::Utf16WithoutBom, 1);
    } else if (!utf16_ && LooksUtf16(evenNuls_, oddNuls_, pairs)) {
        f = SourceFinding::At(SourceFinding::Kind::Utf16WithoutBom, 1);
        f.bigEndian = true;
    } else {
        f = SourceFinding::At(SourceFinding::Kind::NulBytes, 1);
        f.atLine = nulLine_;
        f.position = nulPosition_;
    }
    Report(std::move(f));
    noText_ = true;
}

void SourceCheck::KeepTail(std::string_view bytes) {
    if (bytes.size() >= kBeforeBadByte) {
        tail_.assign(bytes.substr(bytes.size() - kBeforeBadByte));
        return;
    }
    tail_.append(bytes);
    if (tail_.size() > kBeforeBadByte) tail_.erase(0, tail_.size() - kBeforeBadByte);
}

// UTF-8 validity across parts: a sequence cut by the end of a part waits in carry_ for the
// bytes that complete it. `start` is the part's offset in the line.
void SourceCheck::ValidatePart(std::string_view bytes, std::size_t start) {
    std::string_view rest = bytes;
    if (!carry_.empty()) {
        const std::size_t need = SequenceBytes(carry_[0]) - carry_.size();
        const std::size_t taken = std::min(need, rest.size());
        const std::size_t carryStart = start - carry_.size();
        carry_.append(rest.substr(0, taken));
        rest.remove_prefix(taken);
        if (taken < need) return;
        const bool valid = IsValidUtf8(carry_);
        carry_.clear();
        if (!valid) {
            lineIsUtf8_ = false;
            NoteBadByte(carryStart, bytes, start);
            return;
        }
    }
    std::size_t tail = 0;
    for (std::size_t i = 1; i <= std::min<std::size_t>(3, rest.size()); ++i) {
        const auto b = static_cast<unsigned char>(rest[rest.size() - i]);
        if ((b & 0xC0) == 0x80) continue;
        if (b >= 0xC0 && SequenceBytes(rest[rest.size() - i]) > i) tail = i;
        break;
    }
    const std::string_view whole = rest.substr(0, rest.size() - tail);
    if (!IsValidUtf8(whole)) {
        lineIsUtf8_ = false;
        NoteBadByte(start + (bytes.size() - rest.size()) + FirstInvalidUtf8(whole), bytes, start);
        return;
    }
    carry_.assign(rest.substr(rest.size() - tail));
}

void SourceCheck::NoteBadByte(std::size_t lineOffset, std::string_view part,
                              std::size_t partStart) {
    lineHasNonAscii_ = true;
    badPosition_ = static_cast<long long>(lineOffset) + 1;
    // Only lines that will be reported one by one, or judged for the note, gather the text
    // around it.
    const auto reported = perKind_[static_cast<std::size_t>(SourceFinding::Kind::NotUtf8)];
    if (encoding_ != SourceEncoding::Utf8 || sawNul_ ||
        (reported >= kMaxPerKind && notUtf8Lines_ >= kJudgedLines))
        return;
    std::string joined = tail_;
    joined.append(part);
    const std::size_t joinedStart = partStart - tail_.size();
    const std::size_t at = lineOffset - joinedStart;
    std::size_t from = at > kBeforeBadByte ? at - kBeforeBadByte : 0;
    // Before the first bad byte the line is UTF-8: the quote starts on a whole character.
    while (from < at && IsContinuation(joined[from]))
        ++from;
    const std::size_t wanted = at - from + kAfterBadByte + kWindowSlack;
    badWindow_.assign(joined, from, wanted);
    badInWindow_ = at - from;
    windowWanted_ = wanted - badWindow_.size();
    windowStart_ = joinedStart + from;
}

void SourceCheck::OnLineEnd() {
    ++lines_;
    if (!carry_.empty() && lineIsUtf8_) {
        // A sequence cut by the line end.
        lineIsUtf8_ = false;
        NoteBadByte(lineBytes_ - carry_.size(), {}, lineBytes_);
    }
    ++offset_;  // the LF
    if (sawNul_ && !noTextDecided_ && (offset_ >= kSampleBytes || utf16_)) DecideNoText();
    CheckEncoding();
    const std::string_view whole =
        lineBytes_ <= kMaxSeparatorBytes + 1
            ? WithoutFinalCr(prefix_)
            : std::string_view(prefix_).substr(0, kMaxSeparatorBytes + 1);
    const auto position = static_cast<std::size_t>((lines_ - 1) % 3);
    const bool isShort = whole.size() <= kMaxSeparatorBytes;
    if (isShort && recentShort_[position] && recent_[position] == whole) LearnRepeat(whole);
    if (position == 2) ClassifyEntry(whole, isShort);
    recentShort_[position] = isShort;
    if (isShort) recent_[position].assign(whole);
    entryEmpty_ = (position == 0 || entryEmpty_) && lineOnlyCrs_;
    prefix_.clear();
    carry_.clear();
    tail_.clear();
    badWindow_.clear();
    windowWanted_ = 0;
    badPosition_ = 0;
    lineBytes_ = 0;
    lineIsUtf8_ = true;
    lineHasNonAscii_ = false;
    lineEndsInCr_ = false;
    lineOnlyCrs_ = true;
}

void SourceCheck::CheckEncoding() {
    if (encoding_ == SourceEncoding::Utf8) {
        if (lineHasNonAscii_) ++nonAsciiLines_;
        if (lineIsUtf8_) return;
        if (notUtf8Lines_++ == 0) firstNotUtf8Line_ = lines_;
        if (linesNotUtf8_.size() < kRememberedLinesNotUtf8)
            linesNotUtf8_.push_back(lines_);
        else
            tooManyNotUtf8_ = true;
        auto f = SourceFinding::At(SourceFinding::Kind::NotUtf8, lines_);
        f.position = badPosition_;
        if (!badWindow_.empty()) QuoteBadByte(f);
        ReportOwn(std::move(f));
        return;
    }
    if (!lineHasNonAscii_) return;
    if (!lineIsUtf8_) {
        ++otherLines_;
        // A named code page is the user's word: KOI8-R and ISO-8859-5 text looks much like
        // windows-1251 by these bytes.
        if (ansiCodePage_ != 1251 && !codePageNamed_ && LooksCyrillic(prefix_) &&
            cyrillicLines_++ == 0) {
            firstCyrillicLine_ = lines_;
            firstCyrillicQuote_ = DecodedQuote(prefix_, 1251);
        }
        return;
    }
    if (utf8Lines_++ == 0) {
        firstUtf8Line_ = lines_;
        firstUtf8Quote_ = DecodedQuote(prefix_, 0);
    }
}

// The text around the first bad byte: as UTF-8 with the bad bytes shown by their codes, and,
// when a code page reads those bytes as plausible letters, as it reads them (the UTF-8 around
// them left as it is). Which code page: windows-1251 first when the bytes look Cyrillic, then
// the ANSI one, windows-1252 and windows-1251; none when no reading is plausible.
void SourceCheck::QuoteBadByte(SourceFinding& f) {
    std::size_t end = std::min(badWindow_.size(), badInWindow_ + kAfterBadByte);
    while (end > badInWindow_ + 1 && end < badWindow_.size() && IsContinuation(badWindow_[end]))
        --end;
    std::string raw = badWindow_.substr(0, end);
    std::erase(raw, '\r');
    const std::string_view before = windowStart_ > 0 ? "…" : "";
    const std::string_view after = end < badWindow_.size() ? "…" : "";
    std::string shown;
    AppendUtf8ShowingInvalidBytes(raw, shown);
    f.quote = std::string(before) + VisibleControls(shown) + std::string(after);
    const int candidates[] = {LooksCyrillic(raw) ? 1251 : ansiCodePage_, ansiCodePage_, 1252, 1251};
    std::string text;
    for (const int codePage : candidates) {
        if (!ReadStrayBytes(raw, Decoder(codePage), text)) continue;
        f.codePage = codePage;
        f.expected = std::string(before) + VisibleControls(text) + std::string(after);
        break;
    }
    if (judgedLines_ < kJudgedLines) {
        ++judgedLines_;
        if (f.codePage != 0) ++readings_[f.codePage];
    }
}

AnsiDecoder& SourceCheck::Decoder(int codePage) {
    if (!decoder_ || decoderCodePage_ != codePage) {
        decoder_ = std::make_unique<AnsiDecoder>(codePage);
        decoderCodePage_ = codePage;
    }
    return *decoder_;
}

int SourceCheck::AdvisedCodePage() const {
    int best = 0;
    long long votes = 0;
    for (const auto& [codePage, lines] : readings_) {
        if (lines > votes || (lines == votes && codePage == ansiCodePage_)) {
            best = codePage;
            votes = lines;
        }
    }
    // Most of the lines judged read plausibly in it, not just a few.
    return votes * 10 >= judgedLines_ * 8 ? best : 0;
}

void SourceCheck::DecodeIn(std::string_view bytes, int codePage, std::string& text) {
    if (codePage == 0) {
        AppendDecodedUtf8(bytes, text);
        return;
    }
    Decoder(codePage).Append(bytes, text);
}

std::string SourceCheck::DecodedQuote(std::string_view bytes, int codePage) {
    std::string raw(bytes);
    std::erase(raw, '\r');
    std::string text;
    DecodeIn(raw, codePage, text);
    return logtext::Quote(text, kQuoteCharacters);
}

void SourceCheck::LearnRepeat(std::string_view value) {
    for (auto& c : candidates_) {
        if (c.value == value) {
            ++c.repeats;
            return;
        }
    }
    // A new value takes a free place, or the place of a candidate that has hardly repeated.
    if (candidates_.size() < kMaxCandidates) {
        candidates_.push_back(NewCandidate(value));
        return;
    }
    auto weakest = std::min_element(
        candidates_.begin(), candidates_.end(),
        [](const Candidate& a, const Candidate& b) { return a.repeats < b.repeats; });
    if (weakest->repeats < 4) *weakest = NewCandidate(value);
}

void SourceCheck::ClassifyEntry(std::string_view third, bool isShort) {
    const long long entry = lines_ / 3;
    bool known = false;
    for (auto& c : candidates_) {
        if (isShort && third == c.value) {
            known = true;
            ++c.inStep;
            c.lastInStep = entry;
            c.run = 0;
            continue;
        }
        if (entry == c.lastInStep + 1)
            c.firstOutThird =
                logtext::Cut(DecodedQuote(prefix_, QuoteCodePage()), kShiftQuoteCharacters);
        const bool moved = (recentShort_[0] && recent_[0] == c.value) ||
                           (recentShort_[1] && recent_[1] == c.value);
        if (!moved) {
            c.run = 0;
            continue;
        }
        if (++c.run >= kShiftRun && !c.shifted) {
            c.shifted = true;
            c.suspect = c.lastInStep + 1;
            c.inStepBefore = c.inStep;
            c.suspectThird = c.firstOutThird;
        }
        if (c.shifted) c.lastShifted = entry;
    }
    // The first entries' third lines are candidates before they repeat, so a shift soon
    // after the start still finds the separator in step before it.
    if (!known && entry <= kSeedEntries && isShort && candidates_.size() < kMaxCandidates) {
        Candidate c = NewCandidate(third);
        c.repeats = 0;
        c.inStep = 1;
        c.lastInStep = entry;
        candidates_.push_back(std::move(c));
    }
}

void SourceCheck::FinishShift() {
    const long long complete = lines_ / 3;
    if (candidates_.empty() || complete < kShiftRun + 1) return;
    // Of values that repeat as often, the one that stands in the third lines: a definition
    // that every entry shares repeats as often as the separator.
    const auto best = std::max_element(
        candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
            return a.repeats != b.repeats ? a.repeats < b.repeats : a.inStep < b.inStep;
        });
    // The separator repeats in at least half of the entries, wherever it stands.
    if (best->repeats * 2 < complete) return;
    hasSeparator_ = true;
    separator_ = DecodedQuote(best->value, QuoteCodePage());
    // Before the shift the value was the third line of most entries: a value that only ever
    // stood elsewhere (the same definition everywhere, free text in the third lines) is no
    // separator that moved.
    if (!best->shifted || best->inStepBefore == 0 || best->inStepBefore * 2 < best->suspect - 1)
        return;
    auto f = SourceFinding::At(SourceFinding::Kind::ShiftedEntries, 3 * best->suspect - 2);
    f.quote = best->suspectThird;
    f.expected = logtext::Cut(separator_, kShiftQuoteCharacters);
    // A shift that lasts to the end takes the incomplete last entry along.
    f.count = (best->lastShifted == complete ? Entries() : best->lastShifted) - best->suspect + 1;
    ReportOwn(std::move(f));
}

void SourceCheck::Finish() {
    if (sawNul_ && !noTextDecided_) DecideNoText();
    if (lines_ == 1 && firstLineHasInnerCr_)
        ReportOwn(SourceFinding::At(SourceFinding::Kind::CrOnlyLineEnds, 1));
    if (encoding_ == SourceEncoding::Ansi && utf8Lines_ > 0 && otherLines_ == 0) {
        auto f = SourceFinding::At(SourceFinding::Kind::LooksUtf8, firstUtf8Line_);
        f.quote = firstUtf8Quote_;
        f.count = utf8Lines_;
        f.codePage = ansiCodePage_;
        f.codePageNamed = codePageNamed_;
        wrongEncoding_ = true;
        ReportOwn(std::move(f));
    }
    // Most lines beyond ASCII read as Cyrillic words in windows-1251: the locale is probably
    // not the source's.
    if (encoding_ == SourceEncoding::Ansi && cyrillicLines_ > 0 &&
        cyrillicLines_ * 10 >= otherLines_ * 8) {
        auto f = SourceFinding::At(SourceFinding::Kind::LooksCp1251, firstCyrillicLine_);
        f.quote = firstCyrillicQuote_;
        f.count = cyrillicLines_;
        f.codePage = ansiCodePage_;
        wrongEncoding_ = true;
        ReportOwn(std::move(f));
    }
    FinishShift();
    for (std::size_t kind = 0; kind < perKind_.size(); ++kind) {
        if (perKind_[kind] <= kMaxPerKind) continue;
        auto f = SourceFinding::At(SourceFinding::Kind::MoreOfKind, firstUnreported_[kind]);
        f.of = static_cast<SourceFinding::Kind>(kind);
        f.count = perKind_[kind] - kMaxPerKind;
        Publish(std::move(f));
    }
    // Another encoding has most of its lines beyond ASCII bad; a UTF-8 file with stray bytes
    // only a few.
    if (notUtf8Lines_ > 0) {
        auto f = SourceFinding::At(SourceFinding::Kind::NotUtf8Summary, firstNotUtf8Line_);
        f.note = true;
        f.count = notUtf8Lines_;
        f.total = nonAsciiLines_;
        f.mostly = notUtf8Lines_ * 2 > nonAsciiLines_;
        f.codePage = AdvisedCodePage();
        f.ansiCodePage = ansiCodePage_;
        wrongEncoding_ = f.mostly;
        ReportOwn(std::move(f));
    }
}

void SourceCheck::Report(SourceFinding finding) {
    if (!finding.note) ++warnings_;
    const auto kind = static_cast<std::size_t>(finding.kind);
    if (++perKind_[kind] > kMaxPerKind) {
        if (perKind_[kind] == kMaxPerKind + 1) firstUnreported_[kind] = finding.line;
        return;
    }
    Publish(std::move(finding));
}

void SourceCheck::Publish(SourceFinding finding) {
    std::lock_guard lock(mutex_);
    findings_.push_back(std::move(finding));
    pending_.store(true, std::memory_order_release);
}

void SourceCheck::TakeFindings(long long upToLine, std::vector<SourceFinding>& out) {
    std::lock_guard lock(mutex_);
    std::size_t taken = 0;
    while (taken < findings_.size() && findings_[taken].line <= upToLine)
        out.push_back(std::move(findings_[taken++]));
    findings_.erase(findings_.begin(), findings_.begin() + static_cast<std::ptrdiff_t>(taken));
    pending_.store(!findings_.empty(), std::memory_order_release);
}

}  // namespace tolvek
