#include "formats/source_format.h"

#include "formats/format_sniffers.h"
#include "formats/format_table.h"
#include "platform/ascii_case.h"

namespace tolvek {
namespace {

bool IsSqliteFile(const std::string& utf8Path) {
    return LooksSqlite(RawHead(utf8Path, kSqliteHeader.size()));
}

}  // namespace

std::optional<SourceFormat> SourceFormatNamed(std::string_view name) {
    const std::string lower = AsciiLower(name);
    for (const FormatRow& row : Formats())
        if (row.name == lower) return row.id;
    return std::nullopt;
}

std::string_view SourceFormatName(SourceFormat format) {
    const FormatRow* row = FormatRowOf(format);
    return row != nullptr ? row->name : "auto";
}

SourceFormat DetectSourceFormat(const std::string& utf8Path) {
    if (IsSqliteFile(utf8Path)) return SourceFormat::Compiled;
    for (const FormatRow& row : Formats())
        if (NamesDictionary(row.files, utf8Path)) return row.id;
    const std::string head = SourceHead(utf8Path);
    for (const FormatRow& row : Formats())
        if (row.looks != nullptr && row.looks(head)) return row.id;
    return SourceFormat::ThreeLine;
}

SourceFormat SourceFormatFor(SourceFormat asked, const std::string& utf8Path) {
    if (asked == SourceFormat::Auto) return DetectSourceFormat(utf8Path);
    return IsSqliteFile(utf8Path) ? SourceFormat::Compiled : asked;
}

}  // namespace tolvek
