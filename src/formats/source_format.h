#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvek {

// The kinds of dictionary a compile reads (each a row of the format table, format_table.h).
// Auto asks for the kind to be found from the file; Compiled is a file no source is read
// from, a compiled dictionary or another SQLite database, which is refused.
enum class SourceFormat {
    Auto,
    ThreeLine,
    Tab,
    StarDict,
    Dictd,
    Dsl,
    Xdxf,
    Mdx,
    Bgl,
    Gls,
    Slob,
    Lsd,
    Compiled
};

// The names --from takes (the table's), in any case.
std::optional<SourceFormat> SourceFormatNamed(std::string_view name);
std::string_view SourceFormatName(SourceFormat format);

// The kind of dictionary `utf8Path` holds: Compiled for an SQLite file whatever its name;
// else the first format of the table its name (with the files beside it) names, then the first
// whose look its first bytes have; else, a file that cannot be read among them, three-line.
SourceFormat DetectSourceFormat(const std::string& utf8Path);

// The format to read `utf8Path` as: the one asked for (found, for Auto), but never an SQLite
// file as a source.
SourceFormat SourceFormatFor(SourceFormat asked, const std::string& utf8Path);

}  // namespace tolvek
