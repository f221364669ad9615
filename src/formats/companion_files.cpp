/*
 * Finds the files that make up a dictionary from the name of one of them. PartNamed picks the part
 * by the longest ending that fits, DictionaryBase cuts that ending off, and FileBeside tries a
 * part's endings on the base, first as spelled and then by listing the folder. DictionaryFiles and
 * NamesDictionary are built from these three. No state is kept between calls, so answers about
 * files follow the disk as it is at the time.
 */
#include "formats/companion_files.h"

#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

// Only the path is lowered, so endings must be given in lower case. The path must be longer than
// the ending, which leaves a base that is not empty.
bool EndsAs(const std::string& lowerPath, std::string_view ending) {
    return !ending.empty() && lowerPath.size() > ending.size() && lowerPath.ends_with(ending);
}

// The length of `part`'s longest ending that `lowerPath` ends as; 0 for none.
std::size_t EndingLength(const FilePart& part, const std::string& lowerPath) {
    std::size_t longest = 0;
    for (const std::string_view ending : part.endings)
        if (EndsAs(lowerPath, ending) && ending.size() > longest) longest = ending.size();
    return longest;
}

// A file in `folder` whose name is `name` but for the case of its ASCII letters; empty when
// there is none (or the folder cannot be listed).
std::string NameIgnoringCase(const std::filesystem::path& folder, const std::string& name) {
    const std::string wanted = AsciiLower(name);
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, ec);
    std::string found;
    // An error while listing ends the loop and keeps what was found until then.
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        const std::string candidate = PathToUtf8(entries->path().filename());
        // Of several, the first in order, so that every reading finds the same one.
        if (AsciiLower(candidate) == wanted && FileExists(entries->path()) &&
            (found.empty() || candidate < found))
            found = candidate;
    }
    return found;
}

}  // namespace

const FilePart* PartNamed(std::span<const FilePart> parts, const std::string& utf8Path) {
    const std::string lower = AsciiLower(utf8Path);
    const FilePart* named = nullptr;
    std::size_t longest = 0;
    for (const FilePart& part : parts) {
        const std::size_t length = EndingLength(part, lower);
        // Strictly longer, so that of two parts with equally long endings the earlier one stays.
        if (length > longest) {
            longest = length;
            named = &part;
        }
    }
    return named;
}

std::string DictionaryBase(std::span<const FilePart> parts, const std::string& utf8Path) {
    const FilePart* part = PartNamed(parts, utf8Path);
    if (part == nullptr) return utf8Path;
    // The length is measured on the lowered path but cut from the original, which works because
    // lowering ASCII letters keeps the number of bytes.
    return utf8Path.substr(0, utf8Path.size() - EndingLength(*part, AsciiLower(utf8Path)));
}

std::string FileBeside(const std::string& base, const FilePart& part) {
    for (const std::string_view ending : part.endings) {
        if (ending.empty()) continue;
        const std::string exact = base + std::string(ending);
        // Both spellings of one ending are tried before the next ending: for ".dict" and
        // ".dict.dz", a q.DICT is taken before a q.dict.dz.
        if (FileExists(PathFromUtf8(exact))) return exact;
        const std::filesystem::path path = PathFromUtf8(exact);
        const std::string real = NameIgnoringCase(path.parent_path(), PathToUtf8(path.filename()));
        if (!real.empty())
            return PathToUtf8(path.parent_path().empty() ? PathFromUtf8(real)
                                                         : path.parent_path() / PathFromUtf8(real));
    }
    return {};
}

std::vector<std::string> DictionaryFiles(std::span<const FilePart> parts,
                                         const std::string& utf8Path) {
    // The single file is returned without a look at the disk; with more parts the result has one
    // element per part, in their order, so callers may index it by part.
    if (parts.size() <= 1) return {utf8Path};
    const std::string base = DictionaryBase(parts, utf8Path);
    std::vector<std::string> files;
    for (const FilePart& part : parts)
        files.push_back(FileBeside(base, part));
    return files;
}

bool NamesDictionary(std::span<const FilePart> parts, const std::string& utf8Path) {
    const FilePart* named = PartNamed(parts, utf8Path);
    if (named == nullptr) return false;
    if (named->namesFormat || parts.size() == 1) return true;
    const std::string base = DictionaryBase(parts, utf8Path);
    if (named != &parts.front()) return !FileBeside(base, parts.front()).empty();
    for (const FilePart& part : parts.subspan(1))
        if (part.required && !FileBeside(base, part).empty()) return true;
    return false;
}

std::string EndingsText(const FilePart& part) {
    std::string text;
    for (const std::string_view ending : part.endings)
        if (!ending.empty()) text.append(text.empty() ? "" : ", ").append(ending);
    return text;
}

}  // namespace tolvek
