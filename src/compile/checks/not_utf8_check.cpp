#include "compile/checks/not_utf8_check.h"

#include <algorithm>

#include "compile/checks/cyrillic_bytes.h"
#include "compile/stray_byte_reading.h"
#include "compile/visible_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// Lines not in UTF-8 remembered for the definitions pass; with more it validates every line.
constexpr std::size_t kRememberedLines = 4096;

}  // namespace

void NotUtf8Check::Report(const SourceLine& line, FindingSink& sink) {
    if (notUtf8Lines_++ == 0) firstLine_ = line.Number();
    if (lines_.size() < kRememberedLines)
        lines_.push_back(line.Number());
    else
        tooMany_ = true;
    SourceFinding::LineNotUtf8 data;
    data.position = window_.BadPosition();
    auto f = SourceFinding::At(SourceFinding::Kind::NotUtf8, line.Number());
    if (window_.Gathered()) Quote(f, data);
    f.data = std::move(data);
    sink.Report(std::move(f));
}

// The text around the first bad byte: as UTF-8 with the bad bytes shown by their codes, and,
// when a code page reads those bytes as plausible letters, as it reads them (the UTF-8 around
// them left as it is). Which code page: windows-1251 first when the bytes look Cyrillic, then
// the ANSI one, windows-1252 and windows-1251; none when no reading is plausible.
void NotUtf8Check::Quote(SourceFinding& f, SourceFinding::LineNotUtf8& data) {
    const BadByteWindow::Excerpt excerpt = window_.Quoted();
    const std::string& raw = excerpt.bytes;
    const std::string_view before = excerpt.cutBefore ? "…" : "";
    const std::string_view after = excerpt.cutAfter ? "…" : "";
    std::string shown;
    AppendUtf8ShowingInvalidBytes(raw, shown);
    f.quote = std::string(before) + VisibleControls(shown) + std::string(after);
    const int candidates[] = {LooksCyrillic(raw) ? 1251 : ansiCodePage_, ansiCodePage_, 1252, 1251};
    std::string text;
    for (const int codePage : candidates) {
        if (!ReadStrayBytes(raw, decoder_.Decoder(codePage), text)) continue;
        data.codePage = codePage;
        data.reading = std::string(before) + VisibleControls(text) + std::string(after);
        break;
    }
    if (judgedLines_ < kJudgedLines) {
        ++judgedLines_;
        if (data.codePage != 0) ++readings_[data.codePage];
    }
}

int NotUtf8Check::AdvisedCodePage() const {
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

// Another encoding has most of its lines beyond ASCII bad; a UTF-8 file with stray bytes only a
// few.
void NotUtf8Check::Finish(FindingSink& sink) {
    if (notUtf8Lines_ == 0) return;
    mostly_ = notUtf8Lines_ * 2 > nonAsciiLines_;
    auto f = SourceFinding::At(SourceFinding::Kind::NotUtf8Summary, firstLine_,
                               SourceFinding::LinesNotUtf8{.lines = notUtf8Lines_,
                                                           .nonAsciiLines = nonAsciiLines_,
                                                           .mostly = mostly_,
                                                           .advisedCodePage = AdvisedCodePage(),
                                                           .ansiCodePage = ansiCodePage_});
    f.note = true;
    sink.Report(std::move(f));
}

}  // namespace tolvek
