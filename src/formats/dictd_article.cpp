#include "formats/dictd_article.h"

#include "formats/html_writer.h"
#include "formats/markup_plain.h"

namespace tolvek {
namespace {

// Longer braced text is a passage, not a word: it is not looked up.
constexpr std::size_t kLongestReference = 256;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The braced text as a headword: each run of blanks and line breaks one space, none at the ends.
std::string AsHeadword(std::string_view braced) {
    std::string word;
    for (std::size_t i = 0; i < braced.size(); ++i) {
        if (!IsBlank(braced[i])) {
            word.push_back(braced[i]);
            continue;
        }
        if (!word.empty() && word.back() != ' ') word.push_back(' ');
    }
    if (!word.empty() && word.back() == ' ') word.pop_back();
    return word;
}

// One letter or digit in braces is a label or part of a formula ("{f}", "CO{2}"), even where a
// letter is a headword too: german-english has 151,907 of them against nine references.
bool OneCharacterAtMost(std::string_view word) {
    std::size_t characters = 0;
    for (const char c : word)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters <= 1;
}

}  // namespace

void AppendDictdArticleAsHtml(std::string_view text, HeadwordLookup* headwords, std::string& out) {
    bool atLineStart = true;
    std::size_t plainFrom = 0;
    const auto appendPlain = [&](std::size_t end) {
        if (end == plainFrom) return;
        const std::string_view plain = text.substr(plainFrom, end - plainFrom);
        AppendPlainTextAsHtml(plain, out, atLineStart);
        // A space after the text would be folded away after a blank or a line end.
        atLineStart = plain.back() == ' ' || plain.back() == '\n' || plain.back() == '\r';
    };
    for (std::size_t open = text.find('{'); headwords != nullptr && open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find_first_of("{}", open + 1);
        if (close == std::string_view::npos) break;
        if (text[close] == '{') continue;  // the inner one may be the reference
        const std::string_view braced = text.substr(open + 1, close - open - 1);
        if (braced.size() > kLongestReference) continue;
        const std::string word = AsHeadword(braced);
        if (OneCharacterAtMost(word) || !headwords->IsHeadword(word)) continue;
        appendPlain(open);
        AppendReference(word, out);
        atLineStart = false;
        plainFrom = close + 1;
        open = close;
    }
    appendPlain(text.size());
}

}  // namespace tolvek
