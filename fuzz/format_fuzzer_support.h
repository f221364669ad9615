#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/entry_source.h"

namespace tolvek::fuzz {

// The fuzzer's input cut into files at each "\n====\n": a dictionary's several files.
std::vector<std::string_view> FileParts(std::string_view input, std::size_t count);

// A folder of the process's own, emptied for each input.
const std::filesystem::path& ScratchFolder();

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// Reads every pass of the source as a compile does, and checks that each reading gives the
// same entries and that the texts are one line each; aborts when not.
void ReadLikeACompile(EntrySource& source);

}  // namespace tolvek::fuzz
