#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compile_request.h"
#include "compile/log_texts.h"
#include "compile/source_finding.h"
#include "compile/source_reader.h"

namespace tolvek {

class AnsiDecoder;

// Finds the usual mistakes of a source while it is read, from the lines alone: entries out of
// step (a lost or extra line), lines that are not in the encoding used, a source that only
// has CR line ends, a byte-order mark that decided the decoding, and a file that is no text
// in a one-byte encoding at all (NUL bytes: a program or a document, or UTF-16 without its
// byte-order mark). It holds a few short lines and a bounded number of candidates, never the
// source.
//
// A file that is no such text gets that one finding, at line 1; what the check would say of
// its lines after that is a consequence, not a fault of its own, and is not reported.
//
// A line that is not UTF-8 is reported with its first bad byte: its position in the line and
// the text around it, read as UTF-8 with the bad bytes shown by their codes and, where that
// reads better, in the code page it probably is in. Whether most lines beyond ASCII are like
// it (a file in another encoding) or only a few (stray bytes) is only known at the end: then a
// note says which, and what to do.
//
// Entries out of step: the third line of an entry is usually one separator ("", "-",
// "***"). That separator is learnt as the short value that repeats three lines apart, at
// whatever position, so a shift near the start, which leaves it mostly in second or first
// lines, is still learnt. An entry is out of step when its third line is not the separator
// and its word or definition is; a run of such entries marks the shift, reported at the
// entry after the last one in step. Sources without a dominant repeating value (free text in
// the third lines) give nothing.
//
// Lines come in through OnLinePart and OnLineEnd on the reader's thread; TakeFindings may be called
// from another thread meanwhile. Finish, after the last line, adds what only the whole source
// shows; the summary accessors are for after Finish.
class SourceCheck : public SourceLineObserver {
  public:
    // Findings of one kind reported one by one; the rest become one MoreOfKind finding.
    static constexpr long long kMaxPerKind = 10;
    static constexpr std::size_t kQuoteCharacters = logtext::kQuoteCharacters;
    static constexpr std::size_t kShiftQuoteCharacters = 60;

    // `ansiCodePage`: the code page an ANSI source is decoded with (also the guess for lines
    // that are not UTF-8 and do not look Cyrillic); `codePageNamed` when the user named it
    // rather than the locale giving it: the locale is then no suspect.
    SourceCheck(SourceEncoding chosen, ByteOrderMark bom, int ansiCodePage,
                bool codePageNamed = false);
    // For the source `reader` has open, as its encoding was chosen: `namedCodePage` the one
    // the user named, or 0 for the system's ANSI code page.
    SourceCheck(const TSourceReader& reader, int namedCodePage);
    ~SourceCheck() override;
    SourceCheck(const SourceCheck&) = delete;
    SourceCheck& operator=(const SourceCheck&) = delete;

    void OnLinePart(std::string_view bytes) override;
    void OnLineEnd() override;
    // A finding the caller made itself (media references in the check mode); before Finish.
    void Report(SourceFinding finding);
    void Finish();

    // Cheap test for the reporting thread before it takes anything.
    bool HasPending() const { return pending_.load(std::memory_order_acquire); }
    // Moves the findings so far whose line is at most `upToLine` into `out`, in line order.
    void TakeFindings(long long upToLine, std::vector<SourceFinding>& out);

    // Findings reported so far and after Finish, all of them, notes excluded.
    long long WarningCount() const { return warnings_; }
    // The file is no text that the lines can be read from (NulBytes, Utf16WithoutBom).
    bool FoundNoText() const { return noText_; }
    // After Finish: the lines were decoded by the wrong encoding (most lines beyond ASCII not
    // UTF-8, a UTF-8 or windows-1251 file read as ANSI), or are no text: what they read as
    // is no word of the source.
    bool FoundWrongEncoding() const { return wrongEncoding_ || noText_; }
    // After Finish: the source has more than one entry and its last entry has no text in any
    // of its lines: the empty line(s) at the end of the file began it.
    bool EndsInEmptyEntry() const { return Entries() > 1 && entryEmpty_; }
    long long Lines() const { return lines_; }
    long long Entries() const { return (lines_ + 2) / 3; }
    // Every line that is not UTF-8, when the check decoded by UTF-8 and there were few enough
    // to remember; a later pass may then skip validating the others.
    bool KnowsEveryLineNotUtf8() const {
        return encoding_ == SourceEncoding::Utf8 && !tooManyNotUtf8_;
    }
    const std::vector<long long>& LinesNotUtf8() const { return linesNotUtf8_; }
    // The learnt separator, when one repeats in most entries.
    bool HasSeparator() const { return hasSeparator_; }
    const std::string& Separator() const { return separator_; }

    // A short value seen three lines apart, and how the entries stand to it.
    struct Candidate {
        std::string value;
        long long repeats = 0;      // lines equal to the line three before, at any position
        long long inStep = 0;       // entries whose third line it is
        long long lastInStep = 0;   // the last of them
        long long run = 0;          // entries out of step in a row
        std::string firstOutThird;  // the third line of the entry after lastInStep
        bool shifted = false;
        long long suspect = 0;       // the first entry out of step
        long long inStepBefore = 0;  // entries in step before it
        std::string suspectThird;
        long long lastShifted = 0;
    };

  private:
    void ValidatePart(std::string_view bytes, std::size_t start);
    // The first byte that is not UTF-8 is at `lineOffset` (0-based) of the current line, in
    // `joined`, which begins at `joinedStart` of the line.
    void NoteBadByte(std::size_t lineOffset, std::string_view joined, std::size_t joinedStart);
    void KeepTail(std::string_view bytes);
    void SampleBytes(std::string_view bytes);
    void FindNul(std::string_view bytes);
    // Once the sample at the start shows whether the NULs are those of UTF-16.
    void DecideNoText();
    void CheckEncoding();
    void QuoteBadByte(SourceFinding& f);
    void DecodeIn(std::string_view bytes, int codePage, std::string& text);
    AnsiDecoder& Decoder(int codePage);
    // The code page that reads most of the judged lines plausibly; 0 when none does.
    int AdvisedCodePage() const;
    void LearnRepeat(std::string_view value);
    void ClassifyEntry(std::string_view third, bool isShort);
    void FinishShift();
    // `codePage` 0: UTF-8.
    std::string DecodedQuote(std::string_view bytes, int codePage);
    // What the source's own lines are decoded by, for DecodedQuote.
    int QuoteCodePage() const { return encoding_ == SourceEncoding::Ansi ? ansiCodePage_ : 0; }
    // Hands a finding over to TakeFindings.
    void Publish(SourceFinding finding);
    // A finding of the check's own about the lines: none once a NUL has shown that the file is
    // no text (which of the two findings says so waits for the sample to be complete).
    void ReportOwn(SourceFinding finding) {
        if (!sawNul_) Report(std::move(finding));
    }

    const SourceEncoding encoding_;  // what the lines are decoded by
    const int ansiCodePage_;
    const bool codePageNamed_;
    const bool utf16_;  // read as UTF-16 by its byte-order mark: the lines are converted text
    long long lines_ = 0;
    // The current line: its first bytes (enough for a quote or a separator), its length, and
    // what streaming through its parts has shown.
    std::string prefix_;
    std::size_t lineBytes_ = 0;
    bool lineIsUtf8_ = true;
    std::string carry_;  // a UTF-8 sequence that continues in the next part
    bool lineHasNonAscii_ = false;
    bool lineEndsInCr_ = false;
    bool lineOnlyCrs_ = true;  // no text: the reader drops every CR
    bool entryEmpty_ = true;   // the current entry's lines so far have no text
    // The current line's first byte that is not UTF-8: its 1-based position (0: none yet), and
    // the bytes around it, gathered for a reported line only.
    long long badPosition_ = 0;
    std::string badWindow_;
    std::size_t badInWindow_ = 0;
    std::size_t windowWanted_ = 0;  // bytes still to come after the bad one
    std::size_t windowStart_ = 0;   // the window's first byte in the line
    std::string tail_;              // the line's last bytes before the current part
    long long nonAsciiLines_ = 0;   // UTF-8: lines with a byte beyond ASCII
    long long notUtf8Lines_ = 0;
    long long firstNotUtf8Line_ = 0;
    // NUL bytes, and the bytes at the start of the file by their parity: UTF-16 without a
    // byte-order mark has its NULs all in odd (little-endian) or all in even places.
    long long offset_ = 0;  // in the file, of the current part
    long long sampled_ = 0;
    long long evenNuls_ = 0;
    long long oddNuls_ = 0;
    bool sawNul_ = false;
    long long nulLine_ = 0;
    long long nulPosition_ = 0;
    bool noTextDecided_ = false;
    bool noText_ = false;
    bool wrongEncoding_ = false;
    // The entry's word and definition, and the last three lines, when short enough to be a
    // separator; longer lines are never compared.
    std::array<std::string, 3> recent_;
    std::array<bool, 3> recentShort_{};
    std::vector<Candidate> candidates_;
    bool firstLineHasInnerCr_ = false;
    long long utf8Lines_ = 0;   // ANSI: lines with non-ASCII bytes that are valid UTF-8
    long long otherLines_ = 0;  // ANSI: lines with non-ASCII bytes that are not
    long long firstUtf8Line_ = 0;
    std::string firstUtf8Quote_;
    std::vector<long long> linesNotUtf8_;
    bool tooManyNotUtf8_ = false;
    long long cyrillicLines_ = 0;  // ANSI by another code page: lines that look windows-1251
    long long firstCyrillicLine_ = 0;
    std::string firstCyrillicQuote_;
    std::array<long long, SourceFinding::kKinds> perKind_{};
    std::array<long long, SourceFinding::kKinds> firstUnreported_{};
    long long warnings_ = 0;
    bool hasSeparator_ = false;
    std::string separator_;
    // UTF-8: the first lines not UTF-8, and how many of them each code page reads plausibly.
    long long judgedLines_ = 0;
    std::map<int, long long> readings_;
    std::unique_ptr<AnsiDecoder> decoder_;
    int decoderCodePage_ = 0;

    std::mutex mutex_;
    std::vector<SourceFinding> findings_;  // not yet taken
    std::atomic<bool> pending_{false};
};

}  // namespace tolvek
