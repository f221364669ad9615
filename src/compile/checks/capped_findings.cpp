#include "compile/checks/capped_findings.h"

namespace tolvek {

void CappedFindings::Report(SourceFinding finding) {
    if (!finding.note) ++warnings_;
    if (cap_.Admit(static_cast<std::size_t>(finding.kind), finding.line))
        out_.push_back(std::move(finding));
}

void CappedFindings::ReportMore() {
    cap_.ForEachMore([this](std::size_t kind, long long line, long long count) {
        out_.push_back(SourceFinding::At(
            SourceFinding::Kind::MoreOfKind, line,
            SourceFinding::More{.of = static_cast<SourceFinding::Kind>(kind), .count = count}));
    });
}

}  // namespace tolvek
