#pragma once

#include <vector>

#include "compile/checks/finding_sink.h"
#include "compile/checks/kind_cap.h"

namespace tolvek {

// Keeps the first findings of each kind and counts the rest into one MoreOfKind finding each, as
// the source check does, for the checks that run outside it.
class CappedFindings : public FindingSink {
  public:
    explicit CappedFindings(std::vector<SourceFinding>& out) : out_(out) {}
    void Report(SourceFinding finding) override;
    // After the last finding: how many more of each kind, from the first not kept.
    void ReportMore();
    // Every warning reported, kept or not; notes excluded.
    long long Warnings() const { return warnings_; }

  private:
    std::vector<SourceFinding>& out_;
    KindCap<SourceFinding::kKinds> cap_;
    long long warnings_ = 0;
};

}  // namespace tolvek
