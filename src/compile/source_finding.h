#pragma once

#include <string>
#include <utility>
#include <variant>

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

    // What a kind carries beyond its line and quote, each in the struct of its own kinds.
    struct Shifted {  // ShiftedEntries
        std::string separator;
        long long entriesOutOfStep = 0;
    };
    struct LineNotUtf8 {         // NotUtf8
        long long position = 0;  // the 1-based byte in its line
        int codePage = 0;        // the code page that reads the line, if one does
        std::string reading;     // the quote as `codePage` reads it
    };
    struct LinesNotUtf8 {  // NotUtf8Summary
        long long lines = 0;
        long long nonAsciiLines = 0;
        bool mostly = false;      // most lines beyond ASCII are not UTF-8
        int advisedCodePage = 0;  // the one that reads most lines, if one does
        int ansiCodePage = 0;     // the one a choice of ANSI would use
    };
    struct Misread {  // LooksUtf8, LooksCp1251
        long long lines = 0;
        int codePage = 0;            // the one used
        bool codePageNamed = false;  // by the user, not the locale's
    };
    struct Nul {                 // NulBytes
        long long line = 0;      // of the first NUL
        long long position = 0;  // the 1-based byte in its line
    };
    struct Utf16 {  // Utf16WithoutBom
        bool bigEndian = false;
    };
    struct Bom {  // Utf8Bom, Utf16Bom
        SourceEncoding chosen = SourceEncoding::Utf8;
        bool bigEndian = false;
    };
    struct More {  // MoreOfKind
        Kind of = Kind::NotUtf8;
        long long count = 0;
    };
    struct Empty {           // EmptySource
        bool ctrlZ = false;  // a Ctrl-Z, not the file's end, came first
    };
    struct TooLong {          // ValueTooLong
        long long bytes = 0;  // to store
        long long limit = 0;  // SQLite's
    };
    struct Missing {       // MediaMissing
        std::string path;  // where the file was looked for
    };
    using Data = std::variant<std::monostate, Shifted, LineNotUtf8, LinesNotUtf8, Misread, Nul,
                              Utf16, Bom, More, Empty, TooLong, Missing>;

    Kind kind = Kind::NotUtf8;
    long long line = 0;
    // A note tells without blaming the source (a UTF-8 byte-order mark in a UTF-8 source); it
    // is no warning and does not fail a check.
    bool note = false;
    std::string quote;  // the line as it probably reads, or what stands where it should not
    Data data;

    // The kind's data; asking for another kind's is a mistake in the program and throws.
    template <class T>
    const T& Get() const {
        return std::get<T>(data);
    }

    static SourceFinding At(Kind kind, long long line) {
        SourceFinding f;
        f.kind = kind;
        f.line = line;
        return f;
    }
    static SourceFinding At(Kind kind, long long line, Data data) {
        auto f = At(kind, line);
        f.data = std::move(data);
        return f;
    }
};

}  // namespace tolvek
