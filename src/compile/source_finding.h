#pragma once

#include <string>

#include "compile/compile_request.h"

namespace tolvek {

// One thing wrong with a source, found while it is read, at a 1-based line of the source.
// Quotes are decoded text, already cut short for a log line.
struct SourceFinding {
    enum class Kind {
        ShiftedEntries,     // the separator left the entries' third lines
        NotUtf8,            // UTF-8 decoding, and a line that is not UTF-8
        LooksUtf8,          // ANSI decoding, and a source that is UTF-8 throughout
        LooksCp1251,        // ANSI decoding by another code page, and Cyrillic windows-1251
        CrOnlyLineEnds,     // CRs but no LF: the whole source is one line
        Utf8Bom,            // a UTF-8 byte-order mark: read as UTF-8, not part of the word
        Utf16Bom,           // a UTF-16 byte-order mark: read as UTF-16
        MediaWithoutName,   // "<5>" with nothing before its "</5>"
        MediaWithoutClose,  // "<5>" without a "</5>" after it
        MoreOfKind,         // how many more of `of` were found than were reported one by one
    };
    Kind kind = Kind::NotUtf8;
    long long line = 0;
    // A note tells without blaming the source (a UTF-8 byte-order mark in a UTF-8 source); it
    // is no warning and does not fail a check.
    bool note = false;
    std::string quote;       // the line as it probably reads, or what stands where it should not
    std::string expected;    // ShiftedEntries: the separator
    long long count = 0;     // ShiftedEntries: entries out of step; LooksUtf8: lines; MoreOfKind
    int codePage = 0;        // NotUtf8: the code page the line may be in; LooksUtf8: the one used
    bool bigEndian = false;  // Utf16Bom
    SourceEncoding chosen = SourceEncoding::Utf8;  // Utf8Bom, Utf16Bom
    Kind of = Kind::NotUtf8;                       // MoreOfKind
    // LooksUtf8: the code page used was named by the user, not the locale's.
    bool codePageNamed = false;

    static SourceFinding At(Kind kind, long long line) {
        SourceFinding f;
        f.kind = kind;
        f.line = line;
        return f;
    }
};

}  // namespace tolvek
