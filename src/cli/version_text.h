#pragma once

#include <string>

namespace tolvek {

// tolvekc --version: the program's version (the compiler version it stores in every
// dictionary) and those of the libraries it runs with.
std::string VersionText();

}  // namespace tolvek
