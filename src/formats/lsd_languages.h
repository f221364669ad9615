#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

// The name of a language by the number a Lingvo dictionary's header gives it (Windows' language
// identifier, or Lingvo's own above them), as DSL's "#INDEX_LANGUAGE" writes it; the number
// itself for one it does not name.
std::string LsdLanguageName(std::uint16_t code);

}  // namespace tolvek
