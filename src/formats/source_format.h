#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvek {

// The kinds of dictionary a compile reads. Auto asks for the kind to be found from the file.
enum class SourceFormat { Auto, ThreeLine, Tab, StarDict, Dictd, Dsl, Xdxf, Mdx, Bgl, Gls };

// The names --from takes: "three-line", "tab", "stardict", "dictd", "dsl", "xdxf", "mdx", "bgl", "gls".
std::optional<SourceFormat> SourceFormatNamed(std::string_view name);
std::string_view SourceFormatName(SourceFormat format);

// The kind of dictionary `utf8Path` holds, by its name, its neighbours and its first bytes: a
// .ifo (or a StarDict .idx/.dict beside one), a dictd .index or the .dict/.dict.dz beside one,
// a .dsl/.dsl.dz or a file starting with DSL's #NAME header, an XML file whose root is xdxf, a
// .tab/.tsv. Anything else, a file that cannot be read among them, is a three-line source.
SourceFormat DetectSourceFormat(const std::string& utf8Path);

}  // namespace tolvek
