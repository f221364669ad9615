#pragma once

#include <string>
#include <vector>

#include "dictfile/dictionary_properties.h"
#include "formats/source_encoding.h"
#include "formats/source_format.h"

namespace tolvek {

// What a front end hands to a run: a snapshot the run only reads. The properties go into the
// compiled file's properties row as they are.
struct CompileRequest : DictionaryProperties {
    std::string sourcePath;
    SourceEncoding encoding = SourceEncoding::Utf8;
    // With Ansi: the Windows code page number the source is in; 0, the system's ANSI code page
    // (the window's only choice).
    int codePage = 0;
    bool multimedia = false;
    // More folders an imported dictionary's media are looked in (absolute, UTF-8), after its
    // own places: where its sound archives or files were put apart from it.
    std::vector<std::string> mediaFolders;
    // Auto: found from the file's name and content; anything unrecognised is a three-line
    // source.
    SourceFormat format = SourceFormat::Auto;
};

}  // namespace tolvek
