#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// One of the files a dictionary is made of, known by how its name ends. A dictionary of one
// file has one part; one of several names its parts in the order they are looked for, the
// first being the file the others are found beside.
struct FilePart {
    // The endings, in the order preferred when several files are there; the second may be
    // empty. Matched without regard to case.
    std::array<std::string_view, 2> endings;
    bool required = true;
    // A file so named is of this format without a look beside it (.ifo, .dsl); otherwise a
    // file of the first part is one only when another required part is beside it, and a file
    // of another part only when the first part is.
    bool namesFormat = false;
};

// The part `utf8Path`'s name ends as (the longest ending that fits, in any case), or nullptr.
const FilePart* PartNamed(std::span<const FilePart> parts, const std::string& utf8Path);

// `utf8Path` without the ending of its part, or as it is when it ends as none.
std::string DictionaryBase(std::span<const FilePart> parts, const std::string& utf8Path);

// The real path of the file `base` + one of `part`'s endings, the first ending that has one,
// found without regard to the case of its name ("Q.IFO" beside "q.idx"); empty when none
// exists. A name that matches exactly is taken before one that differs in case.
std::string FileBeside(const std::string& base, const FilePart& part);

// Each part's real path beside `utf8Path` (empty where none exists). A dictionary of one file
// is that file as it is named.
std::vector<std::string> DictionaryFiles(std::span<const FilePart> parts,
                                         const std::string& utf8Path);

// True when `utf8Path`'s name alone, or with the files beside it, says it is of the format
// whose files are `parts` (the rule of FilePart::namesFormat).
bool NamesDictionary(std::span<const FilePart> parts, const std::string& utf8Path);

// The part's endings for a message: ".idx, .idx.gz".
std::string EndingsText(const FilePart& part);

}  // namespace tolvek
