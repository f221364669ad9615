#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "compile/checks/finding_sink.h"
#include "compile/compile_request.h"
#include "compile/source_finding.h"
#include "compile/source_reader.h"

namespace tolvek {

struct SurveyRequest {
    std::string sourcePath;
    SourceEncoding encoding = SourceEncoding::Utf8;
    int codePage = 0;         // with Ansi: the one named; 0, the system's ANSI code page
    bool multimedia = false;  // also look up the media files that the definitions name
    // The longest value that SQLite stores; 0: the library's own limit, as a compile meets it.
    std::size_t valueLimit = 0;
};

// What a source would draw from a compile, found in one reading without writing anything.
struct SourceSurvey {
    bool readable = true;
    // When not readable: what failed, and the system's reason.
    SourceFailure::Step failedStep = SourceFailure::Step::Open;
    std::string errorReason;

    // In line order. A file that is no text has only that finding; the rest are its
    // consequences and are only counted in `notShown`.
    std::vector<SourceFinding> findings;
    long long warnings = 0;  // every warning found, shown or not; notes are none
    long long notShown = 0;

    long long lines = 0;
    long long entries = 0;
    bool hasSeparator = false;
    std::string separator;  // as quoted
    ByteOrderMark bom = ByteOrderMark::None;
    SourceEncoding encoding = SourceEncoding::Utf8;  // what the lines are decoded by
    int codePage = 0;  // with Ansi: the code page named; 0, the system's
    // Words stored more than once (homographs are legitimate: a note, not a warning); none
    // counted when the check found the encoding wrong.
    long long duplicates = 0;
    std::vector<std::string> duplicateExamples;  // the first few, as quoted
};

// Reads the source once, as a compile reads it, and finds everything the compile would warn
// about, by the compile's own rules: the source check's findings, the run's empty-word and
// empty-definition warnings, the words and definitions that SQLite would refuse as too long,
// and, with multimedia, every media reference that stores nothing (paired by the multimedia
// pass's rule, looked up where the pass looks). Besides, it says what only the whole source
// shows: that it has no entry at all, or that its last entry is only the empty line(s) at its
// end.
SourceSurvey SurveySource(const SurveyRequest& request);

// Each "<5>" of a definition at `line` (0 for a format's entry, which has none) as the
// multimedia pass pairs it, and what it would log for it other than a stored file, into
// `check`: for every format, a check finds what the compile would miss.
void CheckMediaReferences(std::string_view definition, long long line,
                          const std::filesystem::path& sourceFolder, FindingSink& check);

}  // namespace tolvek
