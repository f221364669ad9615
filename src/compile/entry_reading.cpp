/*
 * Passes a source's entries through to the caller while counting them and queueing the notices met
 * on the way. For each pass the caller runs Begin, then Next until it gives no entry, then End.
 * Counts per kind last across passes, so the cap on notices covers the whole reading, while
 * entries are counted in the first pass alone.
 */
#include "compile/entry_reading.h"

#include "compile/utf8_text_check.h"

namespace tolvek {
namespace {

// A source that really contains this character matches too, which leads only to the check of the
// file in End.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD, what a bad byte became

}  // namespace

// The source is kept by reference and must outlive this object.
EntryReading::EntryReading(EntrySource& source, std::string sourcePath, int ansiCodePage)
    : source_(source), sourcePath_(std::move(sourcePath)), ansiCodePage_(ansiCodePage) {}

void EntryReading::Begin(EntrySource::Pass pass, long long maxEntries) {
    pass_ = pass;
    if (firstPass_) textPath_ = source_.Description().utf8TextPath;
    source_.BeginPass(pass, maxEntries);
}

EntrySource::Fetch EntryReading::Next(std::string_view& word, std::string_view& definition) {
    const EntrySource::Fetch fetched = source_.Next(word, definition);
    // Pulled before the result is looked at, so notices met while reaching the end or a failure
    // are queued as well.
    Pull();
    if (fetched != EntrySource::Fetch::Entry) return fetched;
    if (firstPass_) ++entries_;
    // One bad entry is enough to ask for the check, so the search through the texts stops after
    // the first.
    if (!badSeen_ && !textPath_.empty() &&
        (word.find(kReplacement) != std::string_view::npos ||
         definition.find(kReplacement) != std::string_view::npos))
        badSeen_ = true;
    return fetched;
}

void EntryReading::End() {
    source_.EndPass();
    // Ending the pass may bring further notices; they must be counted before the totals below are
    // formed.
    Pull();
    // The ones of a kind not handed on since the last pass's end, counted from the first.
    cap_.ForEachMore([this](std::size_t kind, long long /*line*/, long long count) {
        if (count == counted_[kind]) return;
        // The summary keeps the severity and place of the first notice held back. It goes straight
        // to the queue, not through Keep, which had already added those notices to the totals.
        SourceNotice more = std::move(firstMore_[kind]);
        more.of = static_cast<NoticeKind>(kind);
        more.kind = NoticeKind::MoreOfKind;
        more.value = count - counted_[kind];
        more.quote.clear();
        counted_[kind] = count;
        notices_.push_back(std::move(more));
    });
    if (firstPass_) {
        const auto progress = source_.Progress();
        const bool hasBytes = progress && progress->fileSize.load() > 0;
        // An empty file, a source that failed and a three-line source get no such error.
        if (entries_ == 0 && hasBytes && !source_.Failed() &&
            source_.Description().format != SourceFormat::ThreeLine) {
            // What took the source's lines, when something did: of the kinds that lose text the
            // one met most, else the kind met most.
            SourceNotice none;
            none.kind = NoticeKind::NoEntries;
            none.severity = NoticeSeverity::Error;
            none.path = sourcePath_;
            // On a tie the kind with the lower number stays, as only a greater count replaces it.
            // With losing kinds met 3 and 7 times and another met 40 times, the first call picks
            // the 7, and the second is not made.
            const auto most = [&](bool losingOnly) {
                for (std::size_t kind = 0; kind < kNoticeKinds; ++kind) {
                    const auto k = static_cast<NoticeKind>(kind);
                    if ((!losingOnly || NoticeLosesText(k)) && cap_.Count(kind) > none.value) {
                        none.value = cap_.Count(kind);
                        none.of = k;
                    }
                }
            };
            most(true);
            if (none.value == 0) most(false);
            ++errors_;
            noEntries_ = true;
            notices_.push_back(std::move(none));
        }
        firstPass_ = false;
    }
    // A bad byte seen in the words pass waits here for a later pass; the file is checked once at
    // most.
    if (badSeen_ && !textChecked_ && pass_ != EntrySource::Pass::Words) {
        textChecked_ = true;
        FindLinesNotUtf8(textPath_, ansiCodePage_, findings_);
    }
}

bool EntryReading::TakeNotice(SourceNotice& notice) {
    if (notices_.empty()) return false;
    notice = std::move(notices_.front());
    notices_.pop_front();
    return true;
}

void EntryReading::Pull() {
    for (SourceNotice notice; source_.TakeNotice(notice);)
        Keep(std::move(notice));
}

void EntryReading::Keep(SourceNotice notice) {
    (notice.severity == NoticeSeverity::Error ? errors_ : warnings_) += notice.count;
    const auto kind = static_cast<std::size_t>(notice.kind);
    // Read before Admit takes this notice in. If the cap were 3 and five single notices came in
    // the first pass, the fourth is kept as the first held back (3 == 3 + 0) and End reports 2
    // more. In the next pass the sixth finds 5 == 3 + 2 and starts the next summary.
    const long long before = cap_.Count(kind);
    if (cap_.Admit(kind, notice.line, notice.count))
        notices_.push_back(std::move(notice));
    else if (before == kMaxPerKind + counted_[kind])
        firstMore_[kind] = std::move(notice);
}

}  // namespace tolvek
