#pragma once

#include <array>
#include <vector>

#include "compile/checks/finding_sink.h"

namespace tolvek {

// Keeps the first kMaxPerKind findings of each kind and counts the rest into one MoreOfKind
// finding each, as the source check does, for the checks that run outside it.
class CappedFindings : public FindingSink {
  public:
    static constexpr long long kMaxPerKind = 10;

    explicit CappedFindings(std::vector<SourceFinding>& out) : out_(out) {}
    void Report(SourceFinding finding) override;
    // After the last finding: how many more of each kind, from the first not kept.
    void ReportMore();
    // Every warning reported, kept or not; notes excluded.
    long long Warnings() const { return warnings_; }

  private:
    std::vector<SourceFinding>& out_;
    std::array<long long, SourceFinding::kKinds> perKind_{};
    std::array<long long, SourceFinding::kKinds> firstMore_{};
    long long warnings_ = 0;
};

}  // namespace tolvek
