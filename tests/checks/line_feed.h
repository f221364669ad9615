#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "compile/checks/finding_sink.h"
#include "compile/checks/source_line.h"

namespace tolvek::test {

// Feeds a detector as the source check does: each LF-ended line of `text` to a SourceLine in
// parts of `partBytes`, `onPart(part, start, bad, line)` after the line took each part
// (`start` its offset in the line, `bad` what Add returned) and `onEnd(line, bad)` at the line's
// end (`bad` what End returned). A last line without LF ends too.
template <class OnPart, class OnEnd>
void FeedLines(std::string_view text, std::size_t partBytes, OnPart onPart, OnEnd onEnd) {
    SourceLine line;
    while (!text.empty()) {
        const std::size_t lf = std::min(text.find('\n'), text.size());
        std::string_view rest = text.substr(0, lf);
        text.remove_prefix(std::min(lf + 1, text.size()));
        while (!rest.empty()) {
            const std::string_view part = rest.substr(0, partBytes);
            rest.remove_prefix(part.size());
            const std::size_t start = line.Bytes();
            const std::size_t bad = line.Add(part);
            onPart(part, start, bad, line);
        }
        onEnd(line, line.End());
        line.Next();
    }
}

// Keeps what a detector reports.
struct KeptFindings : FindingSink {
    void Report(SourceFinding finding) override { findings.push_back(std::move(finding)); }
    std::vector<SourceFinding> findings;
};

}  // namespace tolvek::test
