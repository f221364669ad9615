#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "compile/checks/kind_cap.h"
#include "compile/source_finding.h"
#include "formats/entry_source.h"

namespace tolvek {

// Reads a source's entries the one way a compile, tolvekc --check and --convert all do, so
// each tells the author the same things: every entry in order; the notices the format met on
// the way, at most kMaxPerKind of a kind and then how many more; the lines of a UTF-8 text file
// that are not UTF-8, once an entry shows a byte that could not be decoded; and, at the end of
// the first pass, an error when a source with bytes gave no entry at all, saying why.
//
// A caller takes the notices after each entry (they stand before it) and after End.
class EntryReading {
  public:
    // Notices of one kind handed on one by one; the rest become one MoreOfKind notice.
    static constexpr long long kMaxPerKind = KindCap<kNoticeKinds>::kMaxPerKind;

    // `sourcePath`: the file the user named, which the no-entries error names; `ansiCodePage`:
    // the first guess for bytes of a UTF-8 file that do not look Cyrillic.
    EntryReading(EntrySource& source, std::string sourcePath, int ansiCodePage);

    // Starts a pass (after the source's Open or Rewind). A format may meet notices in a later
    // pass too (what only the definitions show): they go through the same count of their kind.
    void Begin(EntrySource::Pass pass, long long maxEntries);
    EntrySource::Fetch Next(std::string_view& word, std::string_view& definition);
    // Ends the pass as EntrySource::EndPass does: the counts of the notices not handed on wait
    // to be taken, after the first pass the no-entries error too, and after a pass that read
    // the definitions the findings of the text file's check.
    void End();

    bool TakeNotice(SourceNotice& notice);
    // The text file's findings, in line order; they name the file `TextPath()`.
    std::vector<SourceFinding> TakeFindings() { return std::move(findings_); }
    const std::string& TextPath() const { return textPath_; }

    long long Entries() const { return entries_; }
    // Of every notice met so far, handed on or not.
    long long Warnings() const { return warnings_; }
    long long Errors() const { return errors_; }
    // After the first pass's End: a source with bytes gave no entry (the error is among the
    // notices). A front end writes nothing then; other errors leave what could be read.
    bool NoEntries() const { return noEntries_; }

  private:
    void Pull();  // moves the source's waiting notices through the cap
    void Keep(SourceNotice notice);

    EntrySource& source_;
    const std::string sourcePath_;
    const int ansiCodePage_;
    EntrySource::Pass pass_ = EntrySource::Pass::Words;
    bool firstPass_ = true;
    bool badSeen_ = false;  // an entry's text shows U+FFFD
    bool textChecked_ = false;
    bool noEntries_ = false;
    long long entries_ = 0;
    long long warnings_ = 0;
    long long errors_ = 0;
    std::string textPath_;
    std::deque<SourceNotice> notices_;
    std::vector<SourceFinding> findings_;
    KindCap<kNoticeKinds> cap_;
    // Of each kind, the first not handed on since the last count of them, and how many the
    // counts so far have told.
    std::array<SourceNotice, kNoticeKinds> firstMore_{};
    std::array<long long, kNoticeKinds> counted_{};
};

}  // namespace tolvek
