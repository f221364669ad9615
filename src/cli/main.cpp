// tolvekc: compiles a source dictionary into a .tolvek file from the command line, with the
// same run, the same file and the same log texts as the window; and reads a compiled
// dictionary back.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/absolute_path.h"
#include "cli/check_command.h"
#include "cli/command_line.h"
#include "cli/compile_command.h"
#include "cli/export_command.h"
#include "cli/interrupt_guard.h"
#include "cli/properties_option.h"
#include "cli/read_back_commands.h"
#include "cli/terminal_text.h"
#include "cli/version_text.h"
#include "platform/console.h"
#include "platform/path_text.h"

using namespace tolvek;

int main(int argc, char** argv) {
    // The system's error texts follow the user's language; numbers keep their C form; a
    // Windows console gets text, not bytes.
    const ConsoleOutput console;
    InterruptGuard interrupts;
    CLI::App app{"", "tolvekc"};
    CommandLine line;
    DefineOptions(app, line);
    // UTF-8 whatever the system: on Windows from the UTF-16 command line.
    std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    if (const auto status =
            ParseCommandLine(app, static_cast<int>(pointers.size()), pointers.data()))
        return *status;
    if (const auto status = CheckModes(app, line)) return *status;

    if (line.version) {
        std::cout << VersionText();
        return 0;
    }
    if (!line.infoFile.empty()) return InfoCommand(line.infoFile);
    if (!line.lookup.empty()) return LookupCommand(line.lookup[0], line.lookup[1]);
    if (!line.exportFile.empty()) return ExportCommand(line, interrupts);
    if (const auto status = ApplyPropertiesFile(app, line)) return *status;
    if (const auto status = ResolveMediaFolders(line)) return *status;
    if (line.check) {
        std::filesystem::path path;
        std::string error;
        if (!AbsolutePath(line.source, path, error)) {
            std::fputs((WithTerminalLineEnds(error) + "\n").c_str(), stderr);
            return 1;
        }
        const EncodingChoice encoding = *EncodingNamed(line.encoding);
        return RunCheck({PathToUtf8(path), line.source, encoding.encoding, encoding.codePage,
                         line.request.multimedia,
                         line.from.empty() ? SourceFormat::Auto : *SourceFormatNamed(line.from),
                         line.diagnostics == "json", line.request.mediaFolders},
                        stdout);
    }
    if (line.convert) return ConvertCommand(line, interrupts);
    return CompileCommand(line, interrupts);
}
