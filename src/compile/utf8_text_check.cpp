#include "compile/utf8_text_check.h"

#include "compile/checks/capped_findings.h"
#include "compile/checks/not_utf8_check.h"
#include "compile/checks/source_line.h"
#include "formats/byte_stream.h"

namespace tolvek {

bool FindLinesNotUtf8(const std::string& utf8Path, int ansiCodePage,
                      std::vector<SourceFinding>& findings) {
    ByteStream stream;
    std::string reason;
    if (!stream.Open(utf8Path, reason)) return false;
    CappedFindings sink(findings);
    NotUtf8Check check(ansiCodePage);
    SourceLine line;
    const auto part = [&](std::string_view bytes) {
        if (bytes.empty()) return;
        const std::size_t start = line.Bytes();
        check.OnPart(bytes, start, line.Add(bytes));
    };
    const auto lineEnd = [&] {
        const std::size_t bad = line.End();
        if (bad != SourceLine::kNoBadByte) check.OnPart({}, line.Bytes(), bad);
        check.OnLineEnd(line, sink);
        line.Next();
    };
    std::string buffer(64 * 1024, '\0');
    bool open = false;  // a line has begun
    for (;;) {
        const std::size_t got = stream.ReadSome(buffer.data(), buffer.size());
        if (got == 0) break;
        std::string_view rest(buffer.data(), got);
        for (std::size_t lf; (lf = rest.find('\n')) != std::string_view::npos;) {
            part(rest.substr(0, lf));
            lineEnd();
            open = false;
            rest.remove_prefix(lf + 1);
        }
        part(rest);
        open = open || !rest.empty();
    }
    if (open) lineEnd();
    const bool read = !stream.Failed();
    stream.Close(reason);
    sink.ReportMore();
    check.Finish(sink);
    return read;
}

}  // namespace tolvek
