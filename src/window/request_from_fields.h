#pragma once

#include <string>

#include "compile/compile_request.h"

namespace tolvek::window {

class CompilerView;

// The request a press of the compile button makes: the source, and from each field of the
// window's description the part of the request it feeds, read from the view.
CompileRequest RequestFromFields(const std::string& sourcePath, CompilerView& view);

// Each field that feeds a property shows its text in `now`, where that differs from `was`.
void ShowChangedProperties(const DictionaryProperties& was, const DictionaryProperties& now,
                           CompilerView& view);

}  // namespace tolvek::window
