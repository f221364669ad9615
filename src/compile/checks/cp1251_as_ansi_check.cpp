#include "compile/checks/cp1251_as_ansi_check.h"

#include "compile/checks/cyrillic_bytes.h"

namespace tolvek {

void Cp1251AsAnsiCheck::OnLineEnd(const SourceLine& line) {
    if (!line.HasNonAscii() || line.IsUtf8()) return;
    ++otherLines_;
    if (watching_ && LooksCyrillic(line.Prefix()) && cyrillicLines_.Add(line.Number()))
        cyrillicLines_.firstQuote = decoder_.Quote(line.Prefix(), 1251);
}

void Cp1251AsAnsiCheck::Finish(FindingSink& sink) {
    const long long cyrillic = cyrillicLines_.count;
    if (cyrillic == 0 || cyrillic * 10 < otherLines_ * 8) return;
    found_ = true;
    sink.Report(cyrillicLines_.Finding(SourceFinding::Kind::LooksCp1251, codePage_, false));
}

}  // namespace tolvek
