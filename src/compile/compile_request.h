#pragma once

#include <string>

namespace tolvek {

// How the bytes of the source become text.
enum class SourceEncoding {
    Utf8,  // invalid sequences become U+FFFD
    Ansi,  // the system's ANSI code page
};

// What a front end hands to a run: a snapshot the run only reads. All texts are UTF-8.
struct CompileRequest {
    std::string sourcePath;
    SourceEncoding encoding = SourceEncoding::Utf8;
    bool multimedia = false;
    std::string author;         // stored as author_name
    std::string fullName;       // full_caption
    std::string shortName;      // short_caption
    std::string inputSymbols;   // symbols_input
    std::string outputSymbols;  // symbols_output
    std::string compiledBy;     // who_made_it
    std::string about;          // dictionary_about; double quotes already "&quot;"
};

}  // namespace tolvek
