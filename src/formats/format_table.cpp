/*
 * Holds the fixed table of source formats and answers from it: the whole list, one row by id, or a
 * new reader for a path. Each row pairs a format's file endings and its test of the first bytes
 * with a function that makes its reader. The table is constant and shared by all callers, so
 * lookups change nothing.
 */
#include "formats/format_table.h"

#include <array>

#include "formats/bgl_source.h"
#include "formats/compiled_dictionary_source.h"
#include "formats/dictd_source.h"
#include "formats/dsl_source.h"
#include "formats/format_sniffers.h"
#include "formats/gls_source.h"
#include "formats/lsd_source.h"
#include "formats/mdx_source.h"
#include "formats/slob_source.h"
#include "formats/stardict_source.h"
#include "formats/tab_source.h"
#include "formats/xdxf_source.h"

namespace tolvek {
namespace {

constexpr FilePart kDslFiles[] = {{{".dsl", ".dsl.dz"}, true, true}};
constexpr FilePart kXdxfFiles[] = {{{".xdxf", ""}, true, true}};
constexpr FilePart kTabFiles[] = {{{".tab", ".tsv"}, true, true}};
constexpr FilePart kMdxFiles[] = {{{".mdx", ""}, true, true}};
constexpr FilePart kBglFiles[] = {{{".bgl", ""}, true, true}};
constexpr FilePart kGlsFiles[] = {{{".gls", ""}, true, true}};
constexpr FilePart kSlobFiles[] = {{{".slob", ""}, true, true}};
constexpr FilePart kLsdFiles[] = {{{".lsd", ""}, true, true}};

// Instantiated for a reader, this is a plain function whose address fits the row's `make`.
template <typename Source>
std::unique_ptr<EntrySource> WithDecoding(const std::string& utf8Path, TextDecoding decoding) {
    return std::make_unique<Source>(utf8Path, decoding);
}

// The decoding is left unnamed and unused, but must stay in the signature so that these functions
// fit the same `make` pointer.
template <typename Source>
std::unique_ptr<EntrySource> OwnEncoding(const std::string& utf8Path, TextDecoding) {
    return std::make_unique<Source>(utf8Path);
}

// The size must equal the number of rows: with a larger one, the rest would be silently zeroed
// rows with an empty name. A row's encoding rule goes with its maker: `Own` with OwnEncoding, the
// other two with WithDecoding where there is a maker.
constexpr std::array<FormatRow, 11> kFormats = {{
    {SourceFormat::ThreeLine, "three-line", {}, nullptr, nullptr, EncodingRule::Chosen},
    {SourceFormat::Tab, "tab", kTabFiles, nullptr, WithDecoding<TabSource>, EncodingRule::Chosen},
    {SourceFormat::StarDict, "stardict", kStarDictFiles, LooksStarDictIfo,
     OwnEncoding<StarDictSource>, EncodingRule::Own},
    {SourceFormat::Dictd, "dictd", kDictdFiles, nullptr, WithDecoding<DictdSource>,
     EncodingRule::OwnWhenMarked},
    {SourceFormat::Dsl, "dsl", kDslFiles, LooksDsl, WithDecoding<DslSource>,
     EncodingRule::OwnWhenMarked},
    {SourceFormat::Xdxf, "xdxf", kXdxfFiles, LooksXdxf, OwnEncoding<XdxfSource>, EncodingRule::Own},
    {SourceFormat::Mdx, "mdx", kMdxFiles, LooksMdict, OwnEncoding<MdxSource>, EncodingRule::Own},
    {SourceFormat::Bgl, "bgl", kBglFiles, LooksBgl, OwnEncoding<BglSource>, EncodingRule::Own},
    {SourceFormat::Gls, "gls", kGlsFiles, LooksGls, WithDecoding<GlsSource>,
     EncodingRule::OwnWhenMarked},
    {SourceFormat::Slob, "slob", kSlobFiles, LooksSlob, OwnEncoding<SlobSource>, EncodingRule::Own},
    {SourceFormat::Lsd, "lsd", kLsdFiles, LooksLsd, OwnEncoding<LsdSource>, EncodingRule::Own},
}};

}  // namespace

std::span<const FormatRow> Formats() {
    return kFormats;
}

// The pointer leads into the static table, so it stays valid and must not be freed.
const FormatRow* FormatRowOf(SourceFormat format) {
    for (const FormatRow& row : kFormats)
        if (row.id == format) return &row;
    return nullptr;
}

std::unique_ptr<EntrySource> MakeFormatSource(SourceFormat format, const std::string& utf8Path,
                                              TextDecoding decoding) {
    // Compiled has no row, so it must be caught before the lookup, which would end in nullptr.
    if (format == SourceFormat::Compiled)
        return std::make_unique<CompiledDictionarySource>(utf8Path);
    const FormatRow* row = FormatRowOf(format);
    // Null both for an id without a row and for three-line, whose row has no maker; the row is
    // tested first because the second test reads it.
    return row != nullptr && row->make != nullptr ? row->make(utf8Path, decoding) : nullptr;
}

}  // namespace tolvek
