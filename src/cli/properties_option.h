#pragma once

#include <CLI/CLI.hpp>

#include <optional>

#include "cli/command_line.h"

namespace tolvek {

// --properties FILE: each property the file gives that no option gave (the about text also not
// by --about-file) goes into the request. Returns the status to end with when the file cannot
// be had: 1 when it cannot be read, 2 when it is malformed (a usage error naming the line).
std::optional<int> ApplyPropertiesFile(const CLI::App& app, CommandLine& line);

}  // namespace tolvek
