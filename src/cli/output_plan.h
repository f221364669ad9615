#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace tolvek {

// Where a compile's file goes. With `dated`, the run names it in `folder` and writes it
// directly, as the window does; otherwise it is exactly `file`, put in place whole.
struct OutputPlan {
    bool dated = false;
    std::filesystem::path folder;
    std::filesystem::path file;
};

// Decides the output from the command line: the default <source stem>.tolvek in the current
// folder, -d, -o or --dated-name. Checks what can be checked before anything is created: the
// folder exists, the file is not the source, and an existing file is a compiled dictionary
// (or --force). On refusal returns false with the error entry in `error`.
bool PlanOutput(const CommandLine& line, OutputPlan& plan, std::string& error);

// Whether `file` may be replaced: when nothing is there, when it is a compiled dictionary, or
// with --force any other regular file; never the source itself, a folder, a device or a pipe
// (the finished file renamed over it would replace the node itself). Else the error entry.
// `companions`, the files the source's format read besides it, count as the source.
bool MayReplace(const std::filesystem::path& file, const CommandLine& line, std::string& error,
                const std::vector<std::string>& companions = {});

}  // namespace tolvek
