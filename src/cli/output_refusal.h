#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// A file the command reads, which its output may never replace, and what to call it.
struct OwnInput {
    std::filesystem::path path;
    std::string_view what;
};

// Why a written output (--convert's source, --export's source and properties) may not take
// the name `file`; empty when it may. Nothing there is fine. Never one of `inputs` (under
// any name, a hard link included), a folder, or anything but a regular file (a device, a
// pipe, a dangling link), --force or not: the finished file is renamed over the name, which
// would replace such a node itself. An existing regular file only with `force`.
std::string RefusedOutput(const std::filesystem::path& file, const std::vector<OwnInput>& inputs,
                          bool force);

}  // namespace tolvek
