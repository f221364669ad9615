#include "formats/bgl_source.h"
#include "formats/dictd_source.h"
#include "formats/dsl_source.h"
#include "formats/entry_source.h"
#include "formats/gls_source.h"
#include "formats/mdx_source.h"
#include "formats/stardict_source.h"
#include "formats/tab_source.h"
#include "formats/xdxf_source.h"

namespace tolvek {

std::unique_ptr<EntrySource> MakeFormatSource(SourceFormat format, const std::string& utf8Path,
                                              TextDecoding decoding) {
    switch (format) {
        case SourceFormat::Tab:
            return std::make_unique<TabSource>(utf8Path, decoding);
        case SourceFormat::StarDict:
            return std::make_unique<StarDictSource>(utf8Path);
        case SourceFormat::Dictd:
            return std::make_unique<DictdSource>(utf8Path, decoding);
        case SourceFormat::Dsl:
            return std::make_unique<DslSource>(utf8Path, decoding);
        case SourceFormat::Xdxf:
            return std::make_unique<XdxfSource>(utf8Path);
        case SourceFormat::Mdx:
            return std::make_unique<MdxSource>(utf8Path);
        case SourceFormat::Bgl:
            return std::make_unique<BglSource>(utf8Path);
        case SourceFormat::Gls:
            return std::make_unique<GlsSource>(utf8Path, decoding);
        default:
            return nullptr;
    }
}

}  // namespace tolvek
