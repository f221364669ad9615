#include "formats/dsl_headword.h"

#include "formats/folded_blanks.h"

#include <algorithm>

#include "formats/dsl_markup.h"

namespace tolvek {
namespace {

using Segment = DslHeadwordPart;

// The line as plain segments: unsorted parts left out, escapes resolved, "~" replaced.
std::vector<Segment> Segments(std::string_view line, std::string_view tilde, bool& showsMore) {
    std::vector<Segment> segments(1);
    bool unsorted = false;
    showsMore = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            if (!unsorted) segments.back().text.push_back(line[i + 1]);
            ++i;
            continue;
        }
        if (unsorted) {
            if (c == '}') unsorted = false;
            continue;
        }
        if (c == '{') {
            unsorted = true;
            showsMore = true;
        } else if (c == '(' && !segments.back().optional) {
            segments.push_back({{}, true});
            showsMore = true;
        } else if (c == ')' && segments.back().optional) {
            segments.push_back({});
        } else if (c == '~' && !tilde.empty()) {
            segments.back().text.append(tilde);
        } else {
            segments.back().text.push_back(c);
        }
    }
    return segments;
}

// Blanks run together as one, none at either end.
std::string Folded(std::string_view text) {
    return FoldedBlanks(text, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// A headword of letters and single blanks only, as most are: it is found by itself and shown as
// it is, with nothing to read.
bool IsPlain(std::string_view line) {
    if (line.empty() || line.front() == ' ' || line.back() == ' ') return false;
    char last = 0;
    for (const char c : line) {
        switch (c) {
            case '\\':
            case '{':
            case '}':
            case '(':
            case ')':
            case '~':
            case '^':
            case '[':
            case ']':
            case '<':
            case '>':
            case '&':
            case '"':
            case '\'':
            case '@':
            case '\t':
            case '\r':
                return false;
            case ' ':
                if (last == ' ') return false;
                break;
            default:
                break;
        }
        last = c;
    }
    return true;
}

}  // namespace

DslHeadword ReadDslHeadword(std::string_view line, std::string_view tilde, bool withShown) {
    DslHeadword headword;
    if (IsPlain(line)) {
        headword.words.emplace_back(line);
        if (withShown) headword.shownHtml = line;
        return headword;
    }
    const std::vector<Segment> segments = Segments(line, tilde, headword.showsMore);
    std::vector<std::size_t> optional;
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].optional) {
            if (optional.size() < kMostOptionalParts)
                optional.push_back(i);
            else if (headword.parts.empty())
                headword.parts = segments;
        }
    const unsigned choices = 1u << optional.size();
    for (unsigned mask = 0; mask < choices; ++mask) {
        std::string word;
        for (std::size_t i = 0, k = 0; i < segments.size(); ++i) {
            const bool chosen = k < optional.size() && optional[k] == i;
            if (chosen) ++k;
            if (!chosen || (mask >> (k - 1)) & 1u) word += segments[i].text;
        }
        word = Folded(word);
        if (!word.empty() &&
            std::find(headword.words.begin(), headword.words.end(), word) == headword.words.end())
            headword.words.push_back(std::move(word));
    }
    if (!withShown) return headword;
    // The card shows the unsorted parts' text with their tags applied: the braces go, the rest
    // is markup as a body line's.
    std::string shown;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            shown.append(line.substr(i, 2));
            ++i;
        } else if (line[i] != '{' && line[i] != '}') {
            shown.push_back(line[i]);
        }
    }
    DslMarkupWriter writer(tilde.empty() ? std::string_view("~") : tilde);
    writer.AddLine(Folded(shown));
    headword.shownHtml = writer.Finish();
    return headword;
}

std::string DslTildeText(std::string_view line) {
    if (IsPlain(line)) return std::string(line);
    bool showsMore = false;
    std::string text;
    for (const auto& segment : Segments(line, {}, showsMore))
        text += segment.text;
    return Folded(text);
}

}  // namespace tolvek
