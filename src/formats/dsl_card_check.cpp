#include "formats/dsl_card_check.h"

#include <array>
#include <cstring>

namespace tolvek {
namespace {

using Kind = DslProblem::Kind;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The bytes of a blank that ends a word at `i`, besides space and tab: the no-break and the
// typographic spaces part words as well (counting them in would call words long that are not).
std::size_t WideBlankAt(std::string_view line, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return k < line.size() ? static_cast<unsigned char>(line[k]) : 0u;
    };
    if (byte(i) == 0xC2 && byte(i + 1) == 0xA0) return 2;
    if (byte(i) == 0xE2 && byte(i + 1) == 0x80 && byte(i + 2) >= 0x80 && byte(i + 2) <= 0x8B)
        return 3;
    if (byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) return 3;
    return 0;
}

void Add(std::vector<DslLineMistake>& found, Kind kind, std::size_t at, std::size_t begin = 0,
         std::size_t end = 0, std::size_t characters = 0) {
    found.push_back({kind, at, begin, end, characters});
}

// Where the tag opened by "[" at `i` ends (after its "]"), and whether its text is a media
// file's or an address's name rather than words: such a zone is skipped to its closing tag.
std::size_t PastTag(std::string_view line, std::size_t i) {
    const std::size_t close = line.find(']', i);
    if (close == std::string_view::npos) return line.size();
    const std::string_view name = line.substr(i + 1, close - i - 1);
    for (const std::string_view zone : {"s", "url", "video"}) {
        if (name != zone) continue;
        const std::string closing = "[/" + std::string(zone) + "]";
        const std::size_t end = line.find(closing, close);
        return end == std::string_view::npos ? line.size() : end + closing.size();
    }
    return close + 1;
}

// Whether `text` holds a byte of `set`: most lines hold none of what is looked for, and one
// look at each byte tells.
class ByteSet {
  public:
    explicit constexpr ByteSet(std::string_view bytes) {
        for (const char c : bytes)
            in_[static_cast<unsigned char>(c)] = true;
    }
    bool AnyIn(std::string_view text) const {
        bool any = false;
        for (const char c : text)
            any |= in_[static_cast<unsigned char>(c)];
        return any;
    }

  private:
    bool in_[256] = {};
};

constexpr ByteSet kHeadwordMarks("\\{}()#@[");

// The name of the tag opened by "[" at `i` (without a closing tag's "/"), when it is one of the
// tags that work in a card's body only: bold, italic, underline and the margins.
std::string_view BodyOnlyTagAt(std::string_view line, std::size_t i) {
    std::size_t from = i + 1;
    if (from < line.size() && line[from] == '/') ++from;
    std::size_t end = from;
    while (end < line.size() && line[end] != ']' && !IsBlank(line[end]))
        ++end;
    const std::string_view name = line.substr(from, end - from);
    const bool margin = name.size() <= 2 && !name.empty() && name[0] == 'm' &&
                        (name.size() == 1 || (name[1] >= '0' && name[1] <= '9'));
    if (name == "b" || name == "i" || name == "u" || margin) return name;
    return {};
}
constexpr ByteSet kBodyMarks("\\#@}");
constexpr ByteSet kBodyMarksAndTilde("\\#@}~");

// The bytes a body line's scan stops at: blanks (and the first bytes of the wide ones), escapes,
// tags, references and the marks told of. Between them a word only grows, a byte at a time: a
// long line is passed over in runs, not weighed byte by byte against each rule.
constexpr std::array<bool, 256> kBodyStops = [] {
    std::array<bool, 256> stops{};
    for (const unsigned char c : {' ', '\t', '\\', '[', '<', '>', '#', '@', '~', '}'})
        stops[c] = true;
    for (const unsigned char c : {0xC2, 0xE2, 0xE3})
        stops[c] = true;
    return stops;
}();

// Past the escape at `i` (not the line's last byte) and the character it escapes.
std::size_t PastEscape(std::string_view line, std::size_t i) {
    i += 2;
    while (i < line.size() && !IsLead(line[i]))
        ++i;
    return i;
}

// Whether "<<" or ">>" stands at `i`: a reference's bounds, no text of the word.
bool IsReferenceMark(std::string_view line, std::size_t i) {
    const char c = line[i];
    return (c == '<' || c == '>') && i + 1 < line.size() && line[i + 1] == c;
}

// The characters of the word of a body line from `start` to `end`, stepped through as the body
// check steps: an escape and what it escapes are one, tags and reference bounds none, and a
// "\\" ending the line none.
std::size_t WordCharacters(std::string_view line, std::size_t start, std::size_t end) {
    std::size_t characters = 0;
    for (std::size_t i = start; i < end;) {
        const char c = line[i];
        if (c == '\\') {
            if (i + 1 == line.size()) break;
            ++characters;
            i = PastEscape(line, i);
        } else if (c == '[') {
            i = PastTag(line, i);
        } else if (IsReferenceMark(line, i)) {
            i += 2;
        } else {
            if (IsLead(c)) ++characters;
            ++i;
        }
    }
    return characters;
}
}  // namespace

std::size_t Utf8Characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        n += IsLead(c) ? 1 : 0;
    return n;
}

void FindDslHeadwordMistakes(std::string_view line, std::size_t from,
                             std::vector<DslLineMistake>& found) {
    if (line.size() - from <= kLongestDslHeadword && !kHeadwordMarks.AnyIn(line.substr(from)))
        return;
    bool unsorted = false, optional = false;
    std::size_t unsortedAt = 0, optionalAt = 0;
    bool plainText = false, optionalText = false;
    bool tag = false;  // a body-only tag told already
    std::size_t characters = 0;
    bool lastBlank = false;
    for (std::size_t i = from; i < line.size(); ++i) {
        const char c = line[i];
        const bool blank = IsBlank(c);
        if (IsLead(c) && !(blank && lastBlank)) ++characters;
        lastBlank = blank;
        if (c == '\\') {
            if (i + 1 == line.size()) {
                Add(found, Kind::BackslashAtLineEnd, i);
                break;
            }
            if (!unsorted) (optional ? optionalText : plainText) = true;
            ++i;
            if (IsLead(line[i])) ++characters;
            continue;
        }
        // A "#" that starts the line is a directive, which the reader tells of.
        if (c == '#' && i > 0) Add(found, Kind::HashInLine, i);
        if (c == '@') Add(found, Kind::AtMisplaced, i);
        if (c == '[' && !tag) {
            const std::string_view name = BodyOnlyTagAt(line, i);
            if (!name.empty()) {
                tag = true;
                const auto begin = static_cast<std::size_t>(name.data() - line.data());
                Add(found, Kind::TagInHeadword, i, begin, begin + name.size());
            }
        }
        if (unsorted) {
            if (c == '{') {
                Add(found, Kind::UnsortedReopened, i);
            } else if (c == '}') {
                unsorted = false;
                if (i == unsortedAt + 1) Add(found, Kind::EmptyUnsorted, unsortedAt);
            }
            continue;
        }
        switch (c) {
            case '{':
                unsorted = true;
                unsortedAt = i;
                break;
            case '}':
                if (i + 1 < line.size() && line[i + 1] == '}') {
                    Add(found, Kind::CommentNotOpened, i);
                    ++i;
                } else {
                    Add(found, Kind::UnsortedNotOpened, i);
                }
                break;
            case '(':
                if (optional) {
                    Add(found, Kind::OptionalReopened, i);
                } else {
                    optional = true;
                    optionalAt = i;
                }
                break;
            case ')':
                if (optional)
                    optional = false;
                else
                    Add(found, Kind::OptionalNotOpened, i);
                break;
            default:
                if (!blank) (optional ? optionalText : plainText) = true;
                break;
        }
    }
    if (unsorted) Add(found, Kind::UnsortedNotClosed, unsortedAt);
    if (optional) Add(found, Kind::OptionalNotClosed, optionalAt);
    if (optionalText && !plainText) Add(found, Kind::OnlyOptional, from);
    if (characters > kLongestDslHeadword)
        Add(found, Kind::HeadwordTooLong, from, from, line.size(), characters);
}

void FindDslBodyMistakes(std::string_view line, std::size_t from, bool tildeEmpty,
                         std::vector<DslLineMistake>& found) {
    const std::string_view text = line.substr(from);
    if (text.size() <= kLongestDslWord &&
        !(tildeEmpty ? kBodyMarksAndTilde : kBodyMarks).AnyIn(text))
        return;
    bool hash = false, at = false, tilde = false, comment = false, longWord = false;
    // A word is counted only when its bytes could hold more characters than allowed: each
    // character takes a byte at least, so a shorter word is passed over uncounted.
    std::size_t wordStart = from;
    bool inWord = false;
    const auto endWord = [&](std::size_t i) {
        if (inWord && !longWord && i - wordStart > kLongestDslWord) {
            const std::size_t characters = WordCharacters(line, wordStart, i);
            if (characters > kLongestDslWord) {
                longWord = true;
                Add(found, Kind::WordTooLong, wordStart, wordStart, i, characters);
            }
        }
        inWord = false;
    };
    for (std::size_t i = from; i < line.size();) {
        for (; i < line.size() && !inWord && !kBodyStops[static_cast<unsigned char>(line[i])];
             ++i) {
            wordStart = i;
            inWord = IsLead(line[i]);
        }
        while (i < line.size() && !kBodyStops[static_cast<unsigned char>(line[i])])
            ++i;
        if (i == line.size()) break;
        const char c = line[i];
        if (IsBlank(c)) {
            endWord(i);
            ++i;
            continue;
        }
        if (const std::size_t wide = WideBlankAt(line, i)) {
            endWord(i);
            i += wide;
            continue;
        }
        if (!inWord) wordStart = i;
        if (c == '\\') {
            if (i + 1 == line.size()) {
                Add(found, Kind::BackslashAtLineEnd, i);
                break;
            }
            inWord = true;
            i = PastEscape(line, i);
            continue;
        }
        if (c == '[') {
            i = PastTag(line, i);
            continue;
        }
        if (IsReferenceMark(line, i)) {
            i += 2;
            continue;
        }
        if (c == '#' && !hash) {
            hash = true;
            Add(found, Kind::HashInLine, i);
        } else if (c == '@' && !at) {
            at = true;
            Add(found, Kind::AtMisplaced, i);
        } else if (c == '~' && tildeEmpty && !tilde) {
            tilde = true;
            Add(found, Kind::TildeWithoutText, i);
        } else if (c == '}' && i + 1 < line.size() && line[i + 1] == '}' && !comment) {
            comment = true;
            Add(found, Kind::CommentNotOpened, i);
        }
        if (IsLead(c)) inWord = true;
        ++i;
    }
    endWord(line.size());
}

}  // namespace tolvek
