#include "formats/dsl_references.h"

#include "formats/dsl_blank.h"

namespace tolvek {
namespace {

// Whether line[at] is made text by the backslashes before it: an odd run of them.
bool Escaped(std::string_view line, std::size_t at) {
    std::size_t run = 0;
    while (run < at && line[at - 1 - run] == '\\')
        ++run;
    return run % 2 == 1;
}

// The target from line[from] up to the first `end` no backslash makes text, escapes resolved
// and "~" the headword; false when the line ends first or it holds what the check cannot be
// sure of. `stop` is where the end starts.
bool Target(std::string_view line, std::size_t from, std::string_view end, bool literalCaret,
            std::string_view tilde, std::string& word, std::size_t& stop) {
    word.clear();
    for (std::size_t i = from; i < line.size();) {
        const char c = line[i];
        if (c == '\\') {
            if (i + 1 == line.size()) return false;
            word.push_back(line[i + 1]);
            i += 2;
            continue;
        }
        if (line.compare(i, end.size(), end) == 0) {
            stop = i;
            return true;
        }
        switch (c) {
            case '[':
            case ']':
            case '{':
            case '}':
                return false;
            case '^':
                if (!literalCaret) return false;
                break;
            case '<':
                if (i + 1 < line.size() && line[i + 1] == '<') return false;
                break;
            case '~':
                word.append(tilde);
                ++i;
                continue;
            default:
                break;
        }
        word.push_back(c);
        ++i;
    }
    return false;
}

// The attributes of "[ref ...]" from line[from]: the target's word when they are target="..."
// alone; false for a reference into another dictionary or anything else.
bool TargetAttribute(std::string_view line, std::size_t from, std::string_view tilde,
                     std::string& word, std::size_t& next) {
    std::size_t i = from;
    while (i < line.size() && IsDslBlank(line[i]))
        ++i;
    constexpr std::string_view kTarget = "target";
    if (line.compare(i, kTarget.size(), kTarget) != 0) return false;
    i += kTarget.size();
    while (i < line.size() && IsDslBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != '=') return false;
    ++i;
    while (i < line.size() && IsDslBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != '"') return false;
    std::size_t close = 0;
    if (!Target(line, i + 1, "\"", true, tilde, word, close)) return false;
    i = close + 1;
    while (i < line.size() && IsDslBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != ']') return false;
    next = i + 1;
    return true;
}

}  // namespace

bool ReadDslReference(std::string_view line, std::size_t at, std::string_view tilde,
                      DslReference& reference, std::size_t& next) {
    next = at + 1;
    if (Escaped(line, at)) return false;
    reference.at = at;
    std::size_t stop = 0;
    if (line[at] == '<') {
        next = at + 2;
        if (!Target(line, at + 2, ">>", false, tilde, reference.word, stop)) return false;
        next = stop + 2;
        return true;
    }
    constexpr std::string_view kOpen = "[ref";
    const std::size_t after = at + kOpen.size();
    if (after == line.size()) return false;
    if (IsDslBlank(line[after])) return TargetAttribute(line, after, tilde, reference.word, next);
    if (line[after] != ']') return false;
    next = after + 1;
    if (!Target(line, after + 1, "[/ref]", false, tilde, reference.word, stop)) return false;
    next = stop + 6;
    return true;
}

}  // namespace tolvek
