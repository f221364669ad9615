#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tolvek::test {

struct ProcessResult {
    unsigned long exitCode = 0;
    std::string out;  // standard output, as bytes
    std::string err;  // standard error, as bytes
};

// The UTF-16 command line that gives `program` the UTF-8 `args` back, each whole.
std::wstring CommandLineFor(const std::filesystem::path& program,
                            const std::vector<std::string>& args);

// Runs a Windows program with UTF-8 arguments (given to it on its UTF-16 command line) and
// waits for it; `environment` sets variables for it on top of this process's own.
ProcessResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder,
                         const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace tolvek::test
