#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compile/cancel_request.h"
#include "compile/compile_request.h"
#include "formats/media_locator.h"
#include "platform/staged_file.h"

namespace tolvek {

// What a conversion did: the entries written, or the framed error entry that ended it, or
// that a cancel request stopped it.
struct ConversionOutcome {
    bool written = false;
    bool cancelled = false;
    long long entries = 0;
    std::string errorEntry;
    std::vector<std::string> companionFiles;  // read besides the source: never the output
};

// Writes the request's dictionary, read as a compile reads it, as a three-line UTF-8 source
// into `out` (opened; the caller puts it in place): each entry its word, its definition and a
// "-" line, so that compiling `out` gives the same words and descriptions. Media references
// are rewritten to name the same files from the folder of `out`'s target. `cancel` is looked
// at before each entry.
ConversionOutcome ConvertToThreeLines(const CompileRequest& request, StagedFile& out,
                                      const CancelRequest& cancel);

// A definition's media references "<5>name</5>", named from `from` (the dictionary's folder),
// as `to` (the converted source's folder) names the same files. With a dictionary's `media`,
// a name found in one of its folders names the file found; one that leads out of the
// dictionary keeps only its last part, so that the converted source never reaches outside.
std::string MediaNamedFrom(std::string_view definition, const std::filesystem::path& from,
                           const std::filesystem::path& to, MediaLocator* media = nullptr);

}  // namespace tolvek
