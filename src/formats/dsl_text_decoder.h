#pragma once

#include "formats/text_decoder.h"

namespace tolvek {

// A DSL file's bytes are decoded as every format's are.
using DslTextDecoder = TextDecoder;

}  // namespace tolvek
