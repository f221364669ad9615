#pragma once

#include <memory>

#include "compile/compile_request.h"
#include "formats/entry_source.h"

namespace tolvek {

class ThreeLineSource;

// The entry source of a request: its format as named, or found from the file. `threeLine`, when
// given, is set to the source when it is a three-line one, and to nullptr otherwise.
std::unique_ptr<EntrySource> MakeEntrySource(const CompileRequest& request, SourceFormat& format,
                                             ThreeLineSource** threeLine = nullptr);

}  // namespace tolvek
