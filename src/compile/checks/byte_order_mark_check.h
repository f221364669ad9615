#pragma once

#include "compile/checks/finding_sink.h"
#include "compile/compile_request.h"
#include "compile/source_reader.h"

namespace tolvek {

// A byte-order mark decided the decoding: a UTF-8 one is only a note when UTF-8 was chosen
// anyway; a UTF-16 one, or a UTF-8 one over a choice of ANSI, overrode the user's choice.
void CheckByteOrderMark(SourceEncoding chosen, ByteOrderMark bom, FindingSink& sink);

}  // namespace tolvek
