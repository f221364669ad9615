#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "compile/compile_request.h"

namespace tolvek {

// Everything tolvekc is told on its command line.
struct CommandLine {
    std::string source;
    std::string encoding = "utf-8";
    std::string from;  // --from: the source's format by name; empty, found from the file
    std::string aboutFile;
    CompileRequest request;  // the properties and the multimedia flag
    std::string outputDir;
    std::vector<std::string> mediaDirs;  // --media-dir, as given
    std::string output;
    bool datedName = false;
    bool force = false;
    bool quiet = false;
    bool check = false;               // read the source and report its problems; write nothing
    bool convert = false;             // write the source as a three-line one into -o
    bool strict = false;              // a warning fails the compile
    std::string diagnostics = "log";  // how findings show: log, gnu or json
    bool noSourceCheck = false;       // hidden: bench/run.sh measures what the check costs
    bool version = false;
    std::string infoFile;
    std::string exportFile;           // --export: the compiled dictionary to write back as a source
    std::string propertiesFile;       // --properties: property values for the compile
    std::vector<std::string> lookup;  // FILE WORD
};

// What -e names: UTF-8, the system's ANSI code page, or a code page by its name or number.
struct EncodingChoice {
    SourceEncoding encoding = SourceEncoding::Utf8;
    int codePage = 0;  // with Ansi: the one named; 0, the system's
};

// "utf-8", "ansi", or a code page ("windows-1251", "cp866", "1251", "koi8-r", ...), in any
// case.
std::optional<EncodingChoice> EncodingNamed(const std::string& name);

void DefineOptions(CLI::App& app, CommandLine& line);

// Parses the command line. Returns the exit status when the program ends here: 0 after
// --help, 2 after a usage error (said in Russian on stderr).
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

// A usage error found after parsing: says it on stderr and gives the status 2.
int UsageError(const std::string& message);

// The modes given (--info, --lookup, ...): at most one, and none with a compile option or
// a source; the property texts in UTF-8.
std::optional<int> CheckModes(const CLI::App& app, const CommandLine& line);

// --media-dir's folders made absolute into the request: each must be a folder, and they mean
// something only where media are stored or looked up (-m).
std::optional<int> ResolveMediaFolders(CommandLine& line);

}  // namespace tolvek
