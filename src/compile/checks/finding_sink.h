#pragma once

#include "compile/source_finding.h"

namespace tolvek {

// Where a detector of the source check puts what it finds. The check behind it applies the
// limits per kind and hands the findings over to whoever logs them.
class FindingSink {
  public:
    virtual void Report(SourceFinding finding) = 0;

  protected:
    ~FindingSink() = default;
};

}  // namespace tolvek
