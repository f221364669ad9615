#include "compile/source_check.h"

#include "compile/checks/byte_order_mark_check.h"
#include "platform/ansi_code_page.h"

namespace tolvek {

SourceCheck::SourceCheck(SourceEncoding chosen, ByteOrderMark bom, int ansiCodePage,
                         bool codePageNamed)
    : encoding_(bom == ByteOrderMark::None ? chosen : SourceEncoding::Utf8),
      nul_(bom),
      notUtf8_(ansiCodePage),
      utf8AsAnsi_(ansiCodePage, codePageNamed),
      cp1251AsAnsi_(ansiCodePage, codePageNamed),
      shift_(encoding_ == SourceEncoding::Ansi ? ansiCodePage : 0) {
    CheckByteOrderMark(chosen, bom, *this);
}

SourceCheck::SourceCheck(const TSourceReader& reader, int namedCodePage)
    : SourceCheck(reader.ChosenEncoding(), reader.Bom(), NamedOrSystemAnsiCodePage(namedCodePage),
                  namedCodePage != 0) {}

void SourceCheck::OnLinePart(std::string_view bytes) {
    if (bytes.empty()) return;
    if (lines_ == 0) crOnly_.OnFirstLinePart(bytes);
    const std::size_t start = line_.Bytes();
    const std::size_t bad = line_.Add(bytes);
    nul_.OnPart(bytes, start, line_.Number());
    if (encoding_ == SourceEncoding::Utf8) notUtf8_.OnPart(bytes, start, bad);
}

void SourceCheck::OnLineEnd() {
    ++lines_;
    const std::size_t bad = line_.End();
    nul_.OnLineEnd(*this);
    if (encoding_ == SourceEncoding::Utf8) {
        if (bad != SourceLine::kNoBadByte) notUtf8_.OnPart({}, line_.Bytes(), bad);
        notUtf8_.OnLineEnd(line_, own_);
    } else {
        utf8AsAnsi_.OnLineEnd(line_);
        cp1251AsAnsi_.OnLineEnd(line_);
    }
    shift_.OnLineEnd(line_);
    entryEmpty_ = ((lines_ - 1) % 3 == 0 || entryEmpty_) && line_.OnlyCrs();
    line_.Next();
}

void SourceCheck::Finish() {
    nul_.Finish(*this);
    crOnly_.Finish(lines_, own_);
    utf8AsAnsi_.Finish(own_);
    cp1251AsAnsi_.Finish(own_);
    shift_.Finish(lines_, own_);
    ReportMoreOfKinds();
    notUtf8_.Finish(own_);
}

void SourceCheck::ReportMoreOfKinds() {
    cap_.ForEachMore([this](std::size_t kind, long long line, long long count) {
        queue_.Publish(SourceFinding::At(
            SourceFinding::Kind::MoreOfKind, line,
            SourceFinding::More{.of = static_cast<SourceFinding::Kind>(kind), .count = count}));
    });
}

void SourceCheck::Report(SourceFinding finding) {
    if (!finding.note) ++warnings_;
    if (cap_.Admit(static_cast<std::size_t>(finding.kind), finding.line))
        queue_.Publish(std::move(finding));
}

}  // namespace tolvek
