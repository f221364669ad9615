#pragma once

#include <string>
#include <string_view>

#include "compile/source_finding.h"
#include "formats/source_notice.h"

// Everything a source is found to have, of every format and every check, as one kind of
// record, so that each front end has one way to show them: the log frames them, tolvekc
// --check and --diagnostics gnu give the line editors jump from, --diagnostics json one
// object per line for scripts.
namespace tolvek {

enum class DiagnosticSeverity { Error, Warning, Note };

struct Diagnostic {
    DiagnosticSeverity severity = DiagnosticSeverity::Warning;
    std::string path;       // UTF-8, as the reading named the file
    long long line = 0;     // 1-based; 0 when unknown
    long long column = 0;   // 1-based; 0 when unknown
    std::string_view kind;  // a stable id: "dsl-headword-without-body", "not-utf8", ...
    std::string message;    // in the log's language, ending in a full stop
};

// A format's notice; its message carries the byte when no line is known.
Diagnostic DiagnosticOf(const SourceNotice& notice);
// A finding of the checks of a text file `path`.
Diagnostic DiagnosticOf(const SourceFinding& finding, std::string path);

std::string_view FindingKindId(SourceFinding::Kind kind);

// The file as a diagnostic line names it: the source as the user named it (`shownSource`, made
// fit to show) when it is about that file, `sourcePath` (UTF-8), or else its own path.
std::string ShownFile(const Diagnostic& diagnostic, std::string_view shownSource,
                      std::string_view sourcePath);

// {"file":…,"line":…,"column":…,"severity":"warning","kind":…,"message":…} on one line,
// `shownPath` (ShownFile) for the file.
std::string DiagnosticJson(const Diagnostic& diagnostic, std::string_view shownPath);

}  // namespace tolvek
