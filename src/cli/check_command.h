#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "compile/compile_request.h"

namespace tolvek {

struct CheckRequest {
    std::string sourcePath;  // as opened
    std::string shownPath;   // as the user gave it, for the lines printed
    SourceEncoding encoding = SourceEncoding::Utf8;
    int codePage = 0;         // with Ansi: the one named; 0, the system's ANSI code page
    bool multimedia = false;  // also look at the media references of the definitions
    SourceFormat format = SourceFormat::Auto;
    bool json = false;  // each finding a JSON object on its line, and no summary
    std::vector<std::string> mediaFolders;  // as CompileRequest's
};

// A dictionary in another format than three lines is read through once as a compile reads it
// (the same reading of every entry): each notice of its format, each line of its text file
// that is not UTF-8 and with multimedia each missing media file is printed as
// "FILE:LINE:COLUMN: предупреждение: text", a source that gives no entry as an error, an
// unreadable one as "SOURCE: ошибка: text"; its summary gives its format and count of entries.
//
// tolvekc --check: reads the source once, writes nothing, and prints every finding of
// SurveySource (all a compile would warn about, and what only the whole source shows) to `out`
// as "SOURCE:LINE: предупреждение: text" (the form editors and build tools jump from), an
// unreadable source as "SOURCE: ошибка: text", then a short summary. Returns the exit status:
// 0 when nothing was found (notes do not count), 1 when anything was.
int RunCheck(const CheckRequest& request, std::FILE* out);

}  // namespace tolvek
