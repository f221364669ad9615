// tolvek_generate: writes a deterministic source dictionary for timing and agreement checks.
// The same seed and entry count give the same entries in random and in sorted order, so the
// two orders compare the same work.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace fs = std::filesystem;

namespace {

// splitmix64: tiny, fast and the same on every platform and compiler.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform enough for test data in [lo, hi].
    int Between(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Percent(int p) { return Between(1, 100) <= p; }

  private:
    std::uint64_t state_;
};

using tolvek::AppendCodePoint;

// A lower-case letter and its capital. Only letters with a one-to-one capital are used, so
// the generator knows the stored form of a word without a case table.
struct Letter {
    char32_t lower;
    char32_t upper;
};

Letter RandomLetter(Random& rng, bool cyrillic) {
    if (cyrillic) {
        const int i = rng.Between(0, 32);
        if (i == 32) return {U'ё', U'Ё'};
        return {static_cast<char32_t>(U'а' + i), static_cast<char32_t>(U'А' + i)};
    }
    const int i = rng.Between(0, 25);
    return {static_cast<char32_t>(U'a' + i), static_cast<char32_t>(U'A' + i)};
}

struct Word {
    std::string text;  // as written in the source
    std::string key;   // as stored: quotes removed, capitals; SQLite orders it bytewise
};

// 3 to 20 characters; mostly one script, sometimes both; a few with double quotes.
Word RandomWord(Random& rng) {
    Word w;
    const int length = rng.Between(3, 20);
    const int script = rng.Between(1, 10);  // 1-5 Latin, 6-9 Cyrillic, 10 mixed
    const bool quoted = rng.Percent(3);
    const int quoteAt = quoted ? rng.Between(0, length - 1) : -1;
    for (int i = 0; i < length; ++i) {
        if (i == quoteAt) {
            w.text.push_back('"');
            continue;
        }
        const bool cyrillic = script == 10 ? rng.Percent(50) : script >= 6;
        const Letter letter = RandomLetter(rng, cyrillic);
        const bool capital = i == 0 && rng.Percent(20);
        AppendCodePoint(capital ? letter.upper : letter.lower, w.text);
        AppendCodePoint(letter.upper, w.key);
    }
    return w;
}

// 20 to 400 characters of words and blanks, sometimes with a quoted phrase, punctuation and
// a media reference.
void RandomDefinition(Random& rng, const std::string& mediaReference, std::string& out) {
    out.clear();
    const int target = rng.Between(20, 400);
    const bool cyrillic = rng.Percent(60);
    int quoteAfter = rng.Percent(5) ? rng.Between(0, target / 2) : -1;
    int characters = 0;
    bool quoteOpen = false;
    while (characters < target) {
        if (characters > 0) {
            if (rng.Percent(8)) {
                out.push_back(rng.Percent(50) ? ',' : ';');
                ++characters;
            }
            out.push_back(' ');
            ++characters;
        }
        if (quoteAfter >= 0 && characters >= quoteAfter && !quoteOpen) {
            out.push_back('"');
            ++characters;
            quoteOpen = true;
        }
        const int length = std::min(rng.Between(1, 12), std::max(1, target - characters));
        const bool wordCyrillic = rng.Percent(85) ? cyrillic : !cyrillic;
        for (int i = 0; i < length; ++i)
            AppendCodePoint(RandomLetter(rng, wordCyrillic).lower, out);
        characters += length;
        if (quoteOpen && characters > quoteAfter + 20 && quoteAfter >= 0) {
            out.push_back('"');
            ++characters;
            quoteOpen = false;
            quoteAfter = -1;
        }
    }
    if (quoteOpen) out.push_back('"');
    out.push_back('.');
    if (!mediaReference.empty()) out.append(" <5>").append(mediaReference).append("</5>");
}

bool WriteMediaFile(const fs::path& path, int size, std::uint64_t seed) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    Random rng(seed);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng.Next());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a deterministic source dictionary.", "tolvek_generate"};
    long long entries = 1000;
    std::uint64_t seed = 1;
    bool sorted = false, crlf = false;
    int mediaEvery = 0, mediaSize = 20 * 1024;
    std::string output;
    app.add_option("OUTPUT", output, "the source file to write")->required();
    app.add_option("-n,--entries", entries, "number of entries")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "seed of the pseudo-random sequence");
    app.add_flag("--sorted", sorted, "entries in the order of their stored words");
    app.add_flag("--crlf", crlf, "CR LF line ends instead of LF");
    app.add_option("--media-every", mediaEvery,
                   "every K-th entry names a media file, written to media/ beside OUTPUT")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--media-size", mediaSize, "bytes per media file")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);

    // Words first (small), so the sorted order can be found; each definition comes from its
    // entry's own sequence and so does not depend on the order.
    Random wordRng(seed);
    std::vector<Word> words(static_cast<std::size_t>(entries));
    for (auto& w : words)
        w = RandomWord(wordRng);
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), 0);
    if (sorted)
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return words[a].key < words[b].key; });

    const fs::path mediaFolder = fs::path(output).parent_path() / "media";
    if (mediaEvery > 0) {
        std::error_code ec;
        fs::create_directories(mediaFolder, ec);
    }
    std::FILE* out = std::fopen(output.c_str(), "wb");
    if (out == nullptr) {
        std::perror(output.c_str());
        return 1;
    }
    std::vector<char> buffer(1 << 20);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    const char* eol = crlf ? "\r\n" : "\n";
    std::string definition, media, entry;
    for (const std::size_t original : order) {
        Random rng(seed ^ (0xD1B54A32D192ED03ULL * (original + 1)));
        media.clear();
        if (mediaEvery > 0 && original % static_cast<std::size_t>(mediaEvery) == 0) {
            const std::string name = "m" + std::to_string(original) + ".bin";
            media = (original % 2 == 0 ? "media/" : "media\\") + name;
            if (!WriteMediaFile(mediaFolder / name, mediaSize, seed + original)) {
                std::perror(name.c_str());
                return 1;
            }
        }
        RandomDefinition(rng, media, definition);
        entry.assign(words[original].text).append(eol).append(definition).append(eol).append(eol);
        std::fwrite(entry.data(), 1, entry.size(), out);
    }
    if (std::fclose(out) != 0) {
        std::perror(output.c_str());
        return 1;
    }
    return 0;
}
