#pragma once

#include <string_view>

#include "compile/checks/finding_sink.h"

namespace tolvek {

// A source with CR line ends only (old Mac files): the reader ends lines at LF alone, so the
// whole file is its first line, with CRs inside it.
class CrOnlyCheck {
  public:
    // The parts of the first line only.
    void OnFirstLinePart(std::string_view part);
    void Finish(long long lines, FindingSink& sink);

  private:
    bool endsInCr_ = false;  // the part before ended in a CR
    bool innerCr_ = false;   // a CR with anything after it: lines run together
};

}  // namespace tolvek
