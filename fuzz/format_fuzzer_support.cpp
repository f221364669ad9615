#include "format_fuzzer_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/utf8.h"

namespace tolvek::fuzz {
namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "format source: %s\n", what);
    std::abort();
}

// What every entry that leaves a format's source is: one line of a three-line source.
void CheckOnOneLine(std::string_view text) {
    Check(text.find_first_of(std::string_view("\n\r\x1A\0", 4)) == std::string_view::npos,
          "a line end, Ctrl-Z or NUL in an entry");
    Check(IsValidUtf8(text), "ill-formed UTF-8 in an entry");
}

}  // namespace

std::vector<std::string_view> FileParts(std::string_view input, std::size_t count) {
    std::vector<std::string_view> parts;
    constexpr std::string_view kCut = "\n====\n";
    while (parts.size() + 1 < count) {
        const std::size_t cut = input.find(kCut);
        if (cut == std::string_view::npos) break;
        parts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + kCut.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("tolvek-format-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return folder;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void ReadLikeACompile(EntrySource& source) {
    if (!source.Open()) return;
    std::vector<std::string> words;
    std::string_view word, definition;
    source.BeginPass(EntrySource::Pass::Words, std::numeric_limits<long long>::max());
    while (source.Next(word, definition) == EntrySource::Fetch::Entry) {
        CheckOnOneLine(word);
        words.emplace_back(word);
    }
    source.EndPass();
    if (source.Failed() || !source.Rewind()) return;
    source.BeginPass(EntrySource::Pass::Definitions, static_cast<long long>(words.size()));
    std::size_t k = 0;
    for (;;) {
        const EntrySource::Fetch fetched = source.Next(word, definition);
        if (fetched != EntrySource::Fetch::Entry) break;
        Check(k < words.size() && word == words[k], "another word in the definitions pass");
        CheckOnOneLine(definition);
        ++k;
    }
    source.EndPass();
    // A dictionary whose article fails only shows it in the definitions pass.
    Check(source.Failed() || k == words.size(), "fewer entries in the definitions pass");
    source.Close();
}

}  // namespace tolvek::fuzz
