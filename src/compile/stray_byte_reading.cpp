#include "compile/stray_byte_reading.h"

#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

bool In(char32_t c, char32_t from, char32_t to) {
    return c >= from && c <= to;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`, 0 when none is.
std::size_t Utf8SequenceAt(std::string_view bytes) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    const std::size_t n = b < 0x80   ? 1
                          : b < 0xC2 ? 0
                          : b < 0xE0 ? 2
                          : b < 0xF0 ? 3
                          : b < 0xF5 ? 4
                                     : 0;
    if (n == 0 || n > bytes.size()) return 0;
    return IsValidUtf8(bytes.substr(0, n)) ? n : 0;
}

// The first code point of well-formed UTF-8.
char32_t FirstCodePoint(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    if (p[0] < 0x80) return p[0];
    const int n = p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    char32_t c = p[0] & (0x7F >> n);
    for (int i = 1; i < n && i < static_cast<int>(utf8.size()); ++i)
        c = (c << 6) | (p[i] & 0x3F);
    return c;
}

// Walks the letters of a line, a word (a run of letters) at a time.
class WordJudge {
  public:
    // `decoded`: the character stands for a byte that was not UTF-8.
    void Add(char32_t c, bool decoded) {
        const Script script = LetterScript(c);
        if (script == Script::None) {
            if (decoded && !IsPunctuation(c)) implausible_ = true;
            EndWord();
            return;
        }
        if (wordScript_ != Script::None && script != wordScript_) implausible_ = true;
        wordScript_ = script;
        ++wordLetters_;
        if (decoded) wordHasDecoded_ = true;
    }
    bool Plausible() {
        EndWord();
        return !implausible_ && joined_;
    }

  private:
    // What a single-byte code page holds besides letters, and text uses: spaces, quotes,
    // dashes, the numero sign, currency.
    static bool IsPunctuation(char32_t c) {
        return In(c, 0xA0, 0xBF) || In(c, 0x2010, 0x203A) || c == 0x2116 || c == 0x20AC ||
               c == 0xD7 || c == 0xF7;
    }
    void EndWord() {
        if (wordHasDecoded_ && wordLetters_ >= 2) joined_ = true;
        wordScript_ = Script::None;
        wordLetters_ = 0;
        wordHasDecoded_ = false;
    }

    Script wordScript_ = Script::None;
    int wordLetters_ = 0;
    bool wordHasDecoded_ = false;
    bool joined_ = false;
    bool implausible_ = false;
};

}  // namespace

Script LetterScript(char32_t c) {
    if (In(c, 'A', 'Z') || In(c, 'a', 'z')) return Script::Latin;
    if (c < 0xC0) return Script::None;
    if (c <= 0x24F) return c == 0xD7 || c == 0xF7 ? Script::None : Script::Latin;
    if (In(c, 0x1E00, 0x1EFF)) return Script::Latin;
    if (In(c, 0x370, 0x3FF))
        return c == 0x375 || c == 0x37E || c == 0x384 || c == 0x385 || c == 0x387 ? Script::None
                                                                                  : Script::Greek;
    if (In(c, 0x400, 0x52F)) return In(c, 0x482, 0x489) ? Script::None : Script::Cyrillic;
    if (In(c, 0x5B0, 0x5C7) || In(c, 0x5D0, 0x5EA)) return Script::Hebrew;
    if (In(c, 0x620, 0x64A) || In(c, 0x64B, 0x652) || In(c, 0x671, 0x6D3)) return Script::Arabic;
    if (In(c, 0xE01, 0xE3A) || In(c, 0xE40, 0xE4E)) return Script::Thai;
    return Script::None;
}

bool ReadStrayBytes(std::string_view line, AnsiDecoder& decoder, std::string& text) {
    text.clear();
    WordJudge judge;
    std::string one;
    while (!line.empty()) {
        const std::size_t n = Utf8SequenceAt(line);
        if (n != 0) {
            const std::string_view sequence = line.substr(0, n);
            judge.Add(FirstCodePoint(sequence), false);
            text.append(sequence);
            line.remove_prefix(n);
            continue;
        }
        one.clear();
        decoder.Append(line.substr(0, 1), one);
        judge.Add(one.empty() ? char32_t{0xFFFD} : FirstCodePoint(one), true);
        text.append(one);
        line.remove_prefix(1);
    }
    return judge.Plausible();
}

}  // namespace tolvek
