// The source reader in the definitions pass's pattern (word, definition, skipped separator)
// over a file of typical entries, per encoding and script.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "compile/source_reader.h"

namespace {

using tolvek::SourceEncoding;

// A source of about 8 MB, removed when the benchmark ends.
class SourceFile {
  public:
    SourceFile(bool cyrillic, SourceEncoding encoding) {
        path_ = std::filesystem::temp_directory_path() /
                ("tolvek-reader-" + std::to_string(::getpid()) + (cyrillic ? "-cyr" : "-lat") +
                 (encoding == SourceEncoding::Ansi ? "-ansi" : "-utf8") + ".txt");
        std::string entry;
        // Word, definition of about 200 letters and blanks, empty separator.
        for (int line = 0; line < 2; ++line) {
            const int letters = line == 0 ? 10 : 200;
            for (int i = 0; i < letters; ++i) {
                if (i % 8 == 7) {
                    entry.push_back(' ');
                    continue;
                }
                const int letter = (i * 7 + line) % 26;
                if (!cyrillic) {
                    entry.push_back(static_cast<char>('a' + letter));
                } else if (encoding == SourceEncoding::Ansi) {
                    entry.push_back(static_cast<char>(0xE0 + letter));  // windows-1251
                } else {
                    const char32_t cp = U'а' + static_cast<char32_t>(letter);
                    entry.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                    entry.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                }
            }
            entry.append("\r\n");
        }
        entry.append("\r\n");
        std::string bytes;
        while (bytes.size() < (8u << 20))
            bytes.append(entry);
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        size_ = bytes.size();
    }
    ~SourceFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    std::string Path() const { return path_.string(); }
    std::size_t Size() const { return size_; }

  private:
    std::filesystem::path path_;
    std::size_t size_ = 0;
};

void ReadDefinitionsPass(benchmark::State& state, bool cyrillic, SourceEncoding encoding) {
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);  // the ANSI code page is windows-1251
    const SourceFile file(cyrillic, encoding);
    tolvek::TSourceReader reader;
    std::string word, definition;
    for (auto _ : state) {
        if (!reader.Open(file.Path(), encoding)) {
            state.SkipWithError("cannot open the source");
            break;
        }
        while (!reader.AtEnd()) {
            reader.ReadLine(word);
            reader.ReadLine(definition);
            reader.SkipLine();
            benchmark::DoNotOptimize(definition.data());
        }
        reader.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Size()));
}
BENCHMARK_CAPTURE(ReadDefinitionsPass, utf8_latin, false, SourceEncoding::Utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDefinitionsPass, utf8_cyrillic, true, SourceEncoding::Utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDefinitionsPass, ansi_latin, false, SourceEncoding::Ansi)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadDefinitionsPass, ansi_cyrillic, true, SourceEncoding::Ansi)
    ->Unit(benchmark::kMillisecond);

}  // namespace
