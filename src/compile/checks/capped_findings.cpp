#include "compile/checks/capped_findings.h"

namespace tolvek {

void CappedFindings::Report(SourceFinding finding) {
    if (!finding.note) ++warnings_;
    const auto kind = static_cast<std::size_t>(finding.kind);
    if (++perKind_[kind] <= kMaxPerKind) {
        out_.push_back(std::move(finding));
        return;
    }
    if (perKind_[kind] == kMaxPerKind + 1) firstMore_[kind] = finding.line;
}

void CappedFindings::ReportMore() {
    for (std::size_t kind = 0; kind < perKind_.size(); ++kind)
        if (perKind_[kind] > kMaxPerKind)
            out_.push_back(
                SourceFinding::At(SourceFinding::Kind::MoreOfKind, firstMore_[kind],
                                  SourceFinding::More{.of = static_cast<SourceFinding::Kind>(kind),
                                                      .count = perKind_[kind] - kMaxPerKind}));
}

}  // namespace tolvek
