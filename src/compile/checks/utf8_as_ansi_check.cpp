#include "compile/checks/utf8_as_ansi_check.h"

namespace tolvek {

void Utf8AsAnsiCheck::OnLineEnd(const SourceLine& line) {
    if (!line.HasNonAscii()) return;
    if (!line.IsUtf8()) {
        ++otherLines_;
        return;
    }
    if (utf8Lines_.Add(line.Number())) utf8Lines_.firstQuote = decoder_.Quote(line.Prefix(), 0);
}

void Utf8AsAnsiCheck::Finish(FindingSink& sink) {
    if (utf8Lines_.count == 0 || otherLines_ > 0) return;
    found_ = true;
    sink.Report(utf8Lines_.Finding(SourceFinding::Kind::LooksUtf8, codePage_, named_));
}

}  // namespace tolvek
