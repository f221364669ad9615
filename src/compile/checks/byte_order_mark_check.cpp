#include "compile/checks/byte_order_mark_check.h"

namespace tolvek {

void CheckByteOrderMark(SourceEncoding chosen, ByteOrderMark bom, FindingSink& sink) {
    if (bom == ByteOrderMark::None) return;
    if (bom == ByteOrderMark::Utf8) {
        auto f = SourceFinding::At(SourceFinding::Kind::Utf8Bom, 1,
                                   SourceFinding::Bom{.chosen = chosen});
        f.note = chosen == SourceEncoding::Utf8;
        sink.Report(std::move(f));
        return;
    }
    sink.Report(SourceFinding::At(
        SourceFinding::Kind::Utf16Bom, 1,
        SourceFinding::Bom{.chosen = chosen, .bigEndian = bom == ByteOrderMark::Utf16Be}));
}

}  // namespace tolvek
