// tolvek_generate_dsl: writes a deterministic DSL dictionary in UTF-16 LE with a byte-order
// mark, the way Lingvo's own dictionaries come, for timing the DSL import:
//   --cards N          N cards of 1 to 4 headwords (2.2 on average, some with optional and
//                      unsorted parts) and 2 to 4 body lines, markup on every line, a third
//                      of the cards with a reference (<<…>> or [ref]) to an earlier card's
//                      headword: at 1,500,000 cards about the size of Multitran's DSL (3.3
//                      million headword lines, 700 MB)
//   --long-line BYTES  one card whose body is one line of BYTES characters
//   --headwords N --body BYTES   one card of N headwords and a body of BYTES characters
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

#include <vector>

namespace {

// The generator's own text is well-formed UTF-8 of at most three bytes a character.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : b & 0x0F;
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(c);
        i += length;
    }
    return points;
}

class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int Between(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

  private:
    std::uint64_t state_;
};

// UTF-8 in, UTF-16 LE out, through a buffer written in large pieces.
class Utf16Writer {
  public:
    explicit Utf16Writer(std::FILE* out) : out_(out) { buffer_.append("\xFF\xFE"); }
    ~Utf16Writer() { Flush(); }
    void Write(std::string_view utf8) {
        for (const char32_t c : CodePoints(utf8))
            Unit(static_cast<char16_t>(c));
        if (buffer_.size() >= (1u << 20)) Flush();
    }

  private:
    void Unit(char16_t u) {
        buffer_.push_back(static_cast<char>(u & 0xFF));
        buffer_.push_back(static_cast<char>(u >> 8));
    }
    void Flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        buffer_.clear();
    }
    std::FILE* out_;
    std::string buffer_;
};

std::string Word(Random& random, bool cyrillic) {
    static const char* const kLatin[] = {"ka",  "ro", "mi", "te",  "sun",  "lo", "ver", "an",
                                         "dis", "pe", "ul", "gra", "tion", "ex", "bo",  "ny"};
    static const char* const kCyrillic[] = {"ко",  "ра", "ми", "те",  "сон", "ло", "вер", "ан",
                                            "дис", "пе", "ул", "гра", "ция", "ек", "бо",  "ны"};
    std::string word;
    const int syllables = random.Between(2, 4);
    for (int i = 0; i < syllables; ++i)
        word += (cyrillic ? kCyrillic : kLatin)[random.Between(0, 15)];
    return word;
}

void Cards(Utf16Writer& out, long long cards) {
    Random random(1);
    out.Write(
        "#NAME \"Generated (En-Ru)\"\n#INDEX_LANGUAGE \"English\"\n"
        "#CONTENTS_LANGUAGE \"Russian\"\n\n");
    static const char* const kLabels[] = {"сущ.", "гл.", "прил.", "нареч.", "разг.", "тех."};
    std::vector<std::string> stems;
    stems.reserve(static_cast<std::size_t>(cards));
    for (long long card = 0; card < cards; ++card) {
        // 1 to 4 headwords, 2.2 on average.
        const int pick = random.Between(1, 10);
        const int headwords = pick <= 3 ? 1 : pick <= 7 ? 2 : pick <= 9 ? 3 : 5;
        const std::string stem = Word(random, false) + std::to_string(card);
        stems.push_back(stem);
        for (int h = 0; h < headwords; ++h) {
            std::string headword = h == 0 ? stem : stem + " " + Word(random, false);
            if (h == 1 && random.Between(0, 3) == 0) headword += "(s)";
            if (h == 2) headword = "{to }" + headword;
            out.Write(headword + "\n");
        }
        const int lines = random.Between(2, 4);
        for (int l = 0; l < lines; ++l) {
            std::string line = "\t[m1]" + std::to_string(l + 1) + ") [p]" +
                               kLabels[random.Between(0, 5)] + "[/p] [trn]" + Word(random, true) +
                               ", " + Word(random, true) + "[/trn]";
            if (l == 1) line += " [ex][lang id=1033]~ " + Word(random, false) + "[/lang][/ex]";
            if (l == 2) line += " [com]([i]" + Word(random, true) + "[/i])[/com]";
            // References lead to cards already written, so the check finds every one.
            if (l == 0 && card > 0 && random.Between(0, 2) == 0) {
                const std::string& to =
                    stems[static_cast<std::size_t>(random.Between(0, static_cast<int>(card - 1)))];
                line += random.Between(0, 3) == 0 ? " [p]см.[/p] [ref]" + to + "[/ref]"
                                                  : " [p]см.[/p] <<" + to + ">>";
            }
            out.Write(line + "[/m]\n");
        }
    }
}

void LongLine(Utf16Writer& out, long long characters) {
    out.Write(
        "#NAME \"Long line\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n\n"
        "long\n\t");
    const std::string piece = "слово word [b]жирно[/b] ";  // 22 characters
    std::string chunk;
    while (chunk.size() < (1u << 16))
        chunk += piece;
    const long long perChunk = static_cast<long long>(CodePoints(chunk).size());
    long long done = 0;
    for (; done + perChunk <= characters; done += perChunk)
        out.Write(chunk);
    out.Write(std::string(static_cast<std::size_t>(characters - done), 'x'));
    out.Write("\n");
}

void ManyHeadwords(Utf16Writer& out, long long headwords, long long body) {
    out.Write(
        "#NAME \"Headwords\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n\n");
    for (long long h = 0; h < headwords; ++h)
        out.Write("headword " + std::to_string(h) + "\n");
    const std::string line = "\t[m1][trn]текст карточки, одна строка из многих[/trn][/m]\n";
    for (long long done = 0; done < body; done += static_cast<long long>(line.size()))
        out.Write(line);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a generated DSL dictionary in UTF-16 LE"};
    std::string path;
    long long cards = 0, longLine = 0, headwords = 0, body = 0;
    app.add_option("output", path, "the .dsl to write")->required();
    app.add_option("--cards", cards, "cards of a Multitran-like dictionary");
    app.add_option("--long-line", longLine, "one card of one body line of this many characters");
    app.add_option("--headwords", headwords, "one card of this many headwords");
    app.add_option("--body", body, "the bytes of that card's body");
    CLI11_PARSE(app, argc, argv);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 1;
    {
        Utf16Writer writer(out);
        if (cards > 0) Cards(writer, cards);
        if (longLine > 0) LongLine(writer, longLine);
        if (headwords > 0) ManyHeadwords(writer, headwords, body);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
