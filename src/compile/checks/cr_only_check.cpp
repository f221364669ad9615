#include "compile/checks/cr_only_check.h"

namespace tolvek {

void CrOnlyCheck::OnFirstLinePart(std::string_view part) {
    if (innerCr_ || part.empty()) return;
    const std::size_t cr = part.find('\r');
    if (endsInCr_ || (cr != std::string_view::npos && cr + 1 < part.size())) innerCr_ = true;
    endsInCr_ = part.back() == '\r';
}

void CrOnlyCheck::Finish(long long lines, FindingSink& sink) {
    if (lines == 1 && innerCr_)
        sink.Report(SourceFinding::At(SourceFinding::Kind::CrOnlyLineEnds, 1));
}

}  // namespace tolvek
