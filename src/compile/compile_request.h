#pragma once

#include <string>

#include "dictfile/dictionary_properties.h"

namespace tolvek {

// How the bytes of the source become text.
enum class SourceEncoding {
    Utf8,  // invalid sequences become U+FFFD
    Ansi,  // a single- or double-byte code page: the system's ANSI one unless named
};

// What a front end hands to a run: a snapshot the run only reads. The properties go into the
// compiled file's properties row as they are.
struct CompileRequest : DictionaryProperties {
    std::string sourcePath;
    SourceEncoding encoding = SourceEncoding::Utf8;
    // With Ansi: the Windows code page number the source is in; 0, the system's ANSI code page
    // (the window's only choice).
    int codePage = 0;
    bool multimedia = false;
};

}  // namespace tolvek
