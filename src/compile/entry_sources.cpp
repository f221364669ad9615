#include "compile/entry_sources.h"

#include "compile/read_ahead_source.h"
#include "compile/three_line_source.h"

namespace tolvek {

std::unique_ptr<EntrySource> MakeEntrySource(const CompileRequest& request, SourceFormat& format,
                                             ThreeLineSource** threeLine) {
    format = SourceFormatFor(request.format, request.sourcePath);
    if (threeLine != nullptr) *threeLine = nullptr;
    if (format != SourceFormat::ThreeLine)
        return std::make_unique<ReadAheadSource>(
            MakeFormatSource(format, request.sourcePath, {request.encoding, request.codePage}));
    auto source = std::make_unique<ThreeLineSource>(request);
    if (threeLine != nullptr) *threeLine = source.get();
    return source;
}

}  // namespace tolvek
