#pragma once

#include <string>

#include "dictfile/dictionary_properties.h"

namespace tolvek {

// How the bytes of the source become text.
enum class SourceEncoding {
    Utf8,  // invalid sequences become U+FFFD
    Ansi,  // the system's ANSI code page
};

// What a front end hands to a run: a snapshot the run only reads. The properties go into the
// compiled file's properties row as they are.
struct CompileRequest : DictionaryProperties {
    std::string sourcePath;
    SourceEncoding encoding = SourceEncoding::Utf8;
    bool multimedia = false;
};

}  // namespace tolvek
