/*
 * Turns what a compile finds in a source, either a format's notice or a text check's finding, into
 * one Diagnostic record, and turns that record into a line of JSON. Both DiagnosticOf overloads
 * fill the same fields, so later steps need not know where a record came from. A caller gets the
 * file's display name from ShownFile first and passes it to DiagnosticJson, which writes that name
 * and not the record's own path.
 */
#include "compile/diagnostic.h"

#include <cstdio>

#include "compile/log_texts.h"
#include "compile/visible_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// A JSON string: valid UTF-8 (a file name may hold any bytes), the quote, the backslash and
// every control character escaped.
void AppendJsonString(std::string_view text, std::string& out) {
    out.push_back('"');
    for (const char c : DecodeUtf8(text)) {
        // Where char is signed, a byte of a Cyrillic letter is negative and would pass the `<
        // 0x20` test; the cast keeps such bytes out of the escapes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", byte);
            out.append(code);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

std::string_view SeverityId(DiagnosticSeverity severity) {
    switch (severity) {
        case DiagnosticSeverity::Error:
            return "error";
        case DiagnosticSeverity::Warning:
            return "warning";
        case DiagnosticSeverity::Note:
            return "note";
    }
    // Reached only by a value outside the enumeration; the JSON then carries an empty severity.
    return {};
}

}  // namespace

// Any severity but Error becomes a Warning here; a Note can come only from a finding.
Diagnostic DiagnosticOf(const SourceNotice& notice) {
    Diagnostic d;
    d.severity = notice.severity == NoticeSeverity::Error ? DiagnosticSeverity::Error
                                                          : DiagnosticSeverity::Warning;
    d.path = notice.path;
    d.line = notice.line;
    d.column = notice.column;
    d.kind = NoticeKindId(notice.kind);
    d.message = logtext::NoticeDiagnosticText(notice);
    return d;
}

// The column stays 0, unknown, for every finding.
Diagnostic DiagnosticOf(const SourceFinding& finding, std::string path) {
    Diagnostic d;
    d.severity = finding.note ? DiagnosticSeverity::Note : DiagnosticSeverity::Warning;
    d.path = std::move(path);
    // A finding's text says where in its line, in bytes, when that matters: a byte of a line
    // that is no UTF-8 is no column an editor could count to.
    d.line = finding.line;
    d.kind = FindingKindId(finding.kind);
    d.message = logtext::FindingText(finding);
    return d;
}

// Each id is a string literal, so the view kept in a Diagnostic stays valid however long the
// record lives. DiagnosticJson writes ids without escaping, so a new one must hold no quote,
// backslash or control character.
std::string_view FindingKindId(SourceFinding::Kind kind) {
    using K = SourceFinding::Kind;
    switch (kind) {
        case K::ShiftedEntries:
            return "shifted-entries";
        case K::NotUtf8:
            return "not-utf8";
        case K::LooksUtf8:
            return "looks-utf8";
        case K::LooksCp1251:
            return "looks-cp1251";
        case K::CrOnlyLineEnds:
            return "cr-only-line-ends";
        case K::Utf8Bom:
            return "utf8-bom";
        case K::Utf16Bom:
            return "utf16-bom";
        case K::MediaWithoutName:
            return "media-without-name";
        case K::MediaWithoutClose:
            return "media-without-close";
        case K::MoreOfKind:
            return "more-of-kind";
        case K::EmptyWord:
            return "empty-word";
        case K::EmptyDefinition:
            return "empty-definition";
        case K::NotUtf8Summary:
            return "not-utf8-summary";
        case K::NulBytes:
            return "nul-bytes";
        case K::Utf16WithoutBom:
            return "utf16-without-bom";
        case K::EmptySource:
            return "empty-source";
        case K::EmptyLastEntry:
            return "empty-last-entry";
        case K::MediaCloseBefore:
            return "media-close-before";
        case K::MediaMissing:
            return "media-missing";
        case K::ValueTooLong:
            return "value-too-long";
    }
    return "unknown";
}

std::string ShownFile(const Diagnostic& d, std::string_view shownSource,
                      std::string_view sourcePath) {
    // Paths are compared as plain strings: the same file spelled another way counts as a different
    // one and is shown by its own path. An empty path stands for the source itself.
    if (d.path.empty() || d.path == sourcePath) return std::string(shownSource);
    return VisibleControls(DecodeUtf8(d.path));
}

std::string DiagnosticJson(const Diagnostic& d, std::string_view shownPath) {
    std::string out = "{\"file\":";
    AppendJsonString(shownPath, out);
    // An unknown line or column is written as 0 and not left out, so every object has the same six
    // keys.
    out.append(",\"line\":").append(std::to_string(d.line));
    out.append(",\"column\":").append(std::to_string(d.column));
    out.append(",\"severity\":\"").append(SeverityId(d.severity)).append("\"");
    out.append(",\"kind\":\"").append(d.kind).append("\"");
    out.append(",\"message\":");
    AppendJsonString(d.message, out);
    out.push_back('}');
    return out;
}

}  // namespace tolvek
