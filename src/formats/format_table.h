#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "formats/companion_files.h"
#include "formats/entry_source.h"

namespace tolvek {

// Whose encoding a format's text is read in.
enum class EncodingRule {
    Chosen,         // the user's (-e, the window's choice)
    Own,            // the format's own, always: the user's choice is unused
    OwnWhenMarked,  // the format's own where the file names it, else the user's
};

// Everything the program knows of one source format, in one row. Detection, --from, the
// factory, --help and the documentation's test read the table; the format's title, a word
// for the user, is the compile's texts module's (logtext::FormatTitle, keyed by `id`).
struct FormatRow {
    SourceFormat id;
    std::string_view name;  // what --from takes
    // The files it is made of, which name it and find each other (none for three-line, which
    // is what is left when no other format is known).
    std::span<const FilePart> files;
    // Its look from the first bytes (SourceHead), for a file whose name tells nothing; nullptr
    // when it has none to be known by.
    bool (*looks)(std::string_view head);
    // Its source, unopened; nullptr for three-line, which the compile makes itself.
    std::unique_ptr<EntrySource> (*make)(const std::string& utf8Path, TextDecoding decoding);
    EncodingRule encoding;
};

// Every format, in the order detection tries them (StarDict before dictd: both have a .dict).
std::span<const FormatRow> Formats();

// The row of `format`; nullptr for Auto and Compiled, which are no formats of a source.
const FormatRow* FormatRowOf(SourceFormat format);

}  // namespace tolvek
