#pragma once

#include <string>

#include "compile/compile_request.h"

namespace tolvek {

// One thing wrong with a source, found while it is read, at a 1-based line of the source.
// Quotes are decoded text, already cut short for a log line, their control characters visible.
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
        EmptyWord,          // the run's empty-word warning
        EmptyDefinition,    // the run's empty-definition warning
        NotUtf8Summary,     // after the lines that are not UTF-8: how many, and what to do
        NulBytes,           // NUL bytes: not a text file, or one with stray NULs
        Utf16WithoutBom,    // NUL in every other byte: UTF-16 without a byte-order mark
        EmptySource,        // no line at all: a dictionary without words
        EmptyLastEntry,     // the last entry is only the empty line(s) at the end of the file
        MediaCloseBefore,   // "<5>" paired with a "</5>" that stands before it
        MediaMissing,       // a media name that names no file
        ValueTooLong,       // a word or definition longer than SQLite stores
    };
    // Counted from the last kind: a new kind goes before it, or takes its place here.
    static constexpr int kKinds = static_cast<int>(Kind::ValueTooLong) + 1;

    Kind kind = Kind::NotUtf8;
    long long line = 0;
    // A note tells without blaming the source (a UTF-8 byte-order mark in a UTF-8 source); it
    // is no warning and does not fail a check.
    bool note = false;
    std::string quote;       // the line as it probably reads, or what stands where it should not
    std::string expected;    // ShiftedEntries: the separator; NotUtf8: the quote in `codePage`
    long long count = 0;     // ShiftedEntries: entries out of step; LooksUtf8: lines; MoreOfKind;
                             // NotUtf8Summary: lines not UTF-8; ValueTooLong: bytes to store;
                             // EmptySource: 1 when a Ctrl-Z, not the file's end, came first
    long long total = 0;     // NotUtf8Summary: lines beyond ASCII; ValueTooLong: SQLite's limit
    long long atLine = 0;    // NulBytes: the line of the first NUL
    long long position = 0;  // NotUtf8, NulBytes: the 1-based byte in its line
    int codePage = 0;        // NotUtf8: the code page that reads the line, if one does;
                             // NotUtf8Summary: the one that reads most lines; LooksUtf8: the
                             // one used
    int ansiCodePage = 0;    // NotUtf8Summary: the ANSI code page a choice of ANSI would use
    bool bigEndian = false;  // Utf16Bom, Utf16WithoutBom
    bool mostly = false;     // NotUtf8Summary: most lines beyond ASCII are not UTF-8
    SourceEncoding chosen = SourceEncoding::Utf8;  // Utf8Bom, Utf16Bom
    Kind of = Kind::NotUtf8;                       // MoreOfKind
    // LooksUtf8: the code page used was named by the user, not the locale's.
    bool codePageNamed = false;
    std::string path;  // MediaMissing: where the file was looked for

    static SourceFinding At(Kind kind, long long line) {
        SourceFinding f;
        f.kind = kind;
        f.line = line;
        return f;
    }
};

}  // namespace tolvek
