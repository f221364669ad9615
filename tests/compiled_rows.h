#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compile/compilation_run.h"

// A dictionary of any format compiled by the run into a folder of its own, and read back with
// SQLite: what the format tests compare.
namespace tolvek::test {

struct CompiledRows {
    RunOutcome outcome;
    std::string log;  // every logged text, one a line
    std::vector<std::string> words, definitions;
    std::string author, fullName, about;  // the properties row, when the compile completed
};

// Compiles `source` into `dir`/out (made here) with `request`'s other fields.
CompiledRows CompileRows(const std::filesystem::path& dir, const std::filesystem::path& source,
                         CompileRequest request = {});

// What a compile of a bad file must give: no completed run, `message` in the log, and nothing
// left in `dir`/out.
void ExpectFailedWithoutFile(const CompiledRows& compiled, const std::filesystem::path& dir,
                             const std::string& message);

// A request that stores the media too.
inline CompileRequest WithMedia() {
    CompileRequest request;
    request.multimedia = true;
    return request;
}

}  // namespace tolvek::test
