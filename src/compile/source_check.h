#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "compile/checks/cp1251_as_ansi_check.h"
#include "compile/checks/cr_only_check.h"
#include "compile/checks/finding_queue.h"
#include "compile/checks/finding_sink.h"
#include "compile/checks/kind_cap.h"
#include "compile/checks/not_utf8_check.h"
#include "compile/checks/nul_check.h"
#include "compile/checks/shift_check.h"
#include "compile/checks/source_line.h"
#include "compile/checks/utf8_as_ansi_check.h"
#include "compile/compile_request.h"
#include "compile/source_finding.h"
#include "compile/source_reader.h"

namespace tolvek {

// Finds the usual mistakes of a source while it is read, from the lines alone, one detector
// per kind of mistake (src/compile/checks/): entries out of step (a lost or extra line), lines
// that are not in the encoding used, a source that only has CR line ends, a byte-order mark
// that decided the decoding, and a file that is no text in a one-byte encoding at all. It
// feeds each line to the detectors and publishes what they report, at most kMaxPerKind of a
// kind one by one. It holds a few short lines and a bounded number of candidates, never the
// source.
//
// A file that is no such text gets that one finding, at line 1; what the detectors would say
// of its lines after that is a consequence, not a fault of its own, and is not reported.
//
// Lines come in through OnLinePart and OnLineEnd on the reader's thread; TakeFindings may be called
// from another thread meanwhile. Finish, after the last line, adds what only the whole source
// shows; the summary accessors are for after Finish.
class SourceCheck : public SourceLineObserver, public FindingSink {
  public:
    // Findings of one kind reported one by one; the rest become one MoreOfKind finding.
    static constexpr long long kMaxPerKind = KindCap<SourceFinding::kKinds>::kMaxPerKind;

    // `ansiCodePage`: the code page an ANSI source is decoded with (also the guess for lines
    // that are not UTF-8 and do not look Cyrillic); `codePageNamed` when the user named it
    // rather than the locale giving it: the locale is then no suspect.
    SourceCheck(SourceEncoding chosen, ByteOrderMark bom, int ansiCodePage,
                bool codePageNamed = false);
    // For the source `reader` has open, as its encoding was chosen: `namedCodePage` the one
    // the user named, or 0 for the system's ANSI code page.
    SourceCheck(const TSourceReader& reader, int namedCodePage);
    SourceCheck(const SourceCheck&) = delete;
    SourceCheck& operator=(const SourceCheck&) = delete;

    void OnLinePart(std::string_view bytes) override;
    void OnLineEnd() override;
    // A finding the caller made itself (media references in the check mode); before Finish.
    void Report(SourceFinding finding) override;
    void Finish();

    // Cheap test for the reporting thread before it takes anything.
    bool HasPending() const { return queue_.HasPending(); }
    // Moves the findings so far whose line is at most `upToLine` into `out`, in line order.
    void TakeFindings(long long upToLine, std::vector<SourceFinding>& out) {
        queue_.Take(upToLine, out);
    }

    // Findings reported so far and after Finish, all of them, notes excluded.
    long long WarningCount() const { return warnings_; }
    // The file is no text that the lines can be read from (NulBytes, Utf16WithoutBom).
    bool FoundNoText() const { return nul_.FoundNoText(); }
    // After Finish: the lines were decoded by the wrong encoding (most lines beyond ASCII not
    // UTF-8, a UTF-8 or windows-1251 file read as ANSI), or are no text: what they read as
    // is no word of the source.
    bool FoundWrongEncoding() const {
        return notUtf8_.FoundWrongEncoding() || utf8AsAnsi_.FoundWrongEncoding() ||
               cp1251AsAnsi_.FoundWrongEncoding() || nul_.FoundNoText();
    }
    // After Finish: the source has more than one entry and its last entry has no text in any
    // of its lines: the empty line(s) at the end of the file began it.
    bool EndsInEmptyEntry() const { return Entries() > 1 && entryEmpty_; }
    long long Lines() const { return lines_; }
    long long Entries() const { return (lines_ + 2) / 3; }
    // Every line that is not UTF-8, when the check decoded by UTF-8 and there were few enough
    // to remember; a later pass may then skip validating the others.
    bool KnowsEveryLineNotUtf8() const {
        return encoding_ == SourceEncoding::Utf8 && notUtf8_.KnowsEveryLine();
    }
    const std::vector<long long>& LinesNotUtf8() const { return notUtf8_.Lines(); }
    // The learnt separator, when one repeats in most entries.
    bool HasSeparator() const { return shift_.HasSeparator(); }
    const std::string& Separator() const { return shift_.Separator(); }

  private:
    // The detectors' own findings about the lines: none once a NUL has shown that the file is
    // no text (which of the two findings says so waits for the sample to be complete).
    class OwnFindings : public FindingSink {
      public:
        explicit OwnFindings(SourceCheck& check) : check_(check) {}
        void Report(SourceFinding finding) override {
            if (!check_.nul_.SawNul()) check_.Report(std::move(finding));
        }

      private:
        SourceCheck& check_;
    };
    // A finding for each kind with more than kMaxPerKind: how many more, from which line.
    void ReportMoreOfKinds();

    const SourceEncoding encoding_;  // what the lines are decoded by
    SourceLine line_;
    long long lines_ = 0;
    bool entryEmpty_ = true;  // the current entry's lines so far have no text
    NulCheck nul_;
    CrOnlyCheck crOnly_;
    NotUtf8Check notUtf8_;
    Utf8AsAnsiCheck utf8AsAnsi_;
    Cp1251AsAnsiCheck cp1251AsAnsi_;
    ShiftCheck shift_;
    OwnFindings own_{*this};
    KindCap<SourceFinding::kKinds> cap_;
    long long warnings_ = 0;
    FindingQueue queue_;
};

}  // namespace tolvek
