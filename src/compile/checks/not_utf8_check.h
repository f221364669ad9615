#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "compile/checks/bad_byte_window.h"
#include "compile/checks/finding_sink.h"
#include "compile/checks/quote_decoder.h"
#include "compile/checks/source_line.h"

namespace tolvek {

// Lines that are not UTF-8 in a source decoded by UTF-8. Each is reported with its first bad
// byte: its position in the line and the text around it, read as UTF-8 with the bad bytes
// shown by their codes and, where that reads better, in the code page it probably is in.
// Whether most lines beyond ASCII are like it (a file in another encoding) or only a few (stray
// bytes) is only known at the end: then a note says which, and what to do.
class NotUtf8Check {
  public:
    // `ansiCodePage`: the one a choice of ANSI would use, the first guess for bytes that do not
    // look Cyrillic.
    explicit NotUtf8Check(int ansiCodePage) : ansiCodePage_(ansiCodePage) {}

    // After the line took the part: `start` its offset in the line, `bad` what Add returned.
    void OnPart(std::string_view part, std::size_t start, std::size_t bad) {
        window_.OnPart(part, start, bad, notUtf8Lines_ < kJudgedLines);
    }
    void OnLineEnd(const SourceLine& line, FindingSink& sink) {
        if (line.HasNonAscii()) ++nonAsciiLines_;
        if (!line.IsUtf8()) Report(line, sink);
        window_.Clear();
    }
    void Finish(FindingSink& sink);

    // After Finish: most lines beyond ASCII are not UTF-8.
    bool FoundWrongEncoding() const { return mostly_; }
    // Every line that is not UTF-8, when there were few enough to remember.
    bool KnowsEveryLine() const { return !tooMany_; }
    const std::vector<long long>& Lines() const { return lines_; }

    // Lines not UTF-8 whose reading in each code page is judged, for the note at the end; the
    // lines after them are only counted.
    static constexpr long long kJudgedLines = 64;

  private:
    void Report(const SourceLine& line, FindingSink& sink);
    void Quote(SourceFinding& f, SourceFinding::LineNotUtf8& data);
    // The code page that reads most of the judged lines plausibly; 0 when none does.
    int AdvisedCodePage() const;

    const int ansiCodePage_;
    BadByteWindow window_;
    QuoteDecoder decoder_;
    long long nonAsciiLines_ = 0;
    long long notUtf8Lines_ = 0;
    long long firstLine_ = 0;
    std::vector<long long> lines_;
    bool tooMany_ = false;
    bool mostly_ = false;
    // The first lines not UTF-8, and how many of them each code page reads plausibly.
    long long judgedLines_ = 0;
    std::map<int, long long> readings_;
};

}  // namespace tolvek
