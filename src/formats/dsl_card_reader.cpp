#include "formats/dsl_card_reader.h"

#include "formats/dsl_headword.h"
#include "formats/dsl_markup.h"
#include "formats/text_decoder.h"

namespace tolvek {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsBlankLine(std::string_view text) {
    for (const char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

// A line as a message quotes it: at most 60 bytes, cut at a character's start.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kMost = 60;
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    if (text.size() <= kMost) return "«" + std::string(text) + "»";
    std::size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "«" + std::string(text.substr(0, cut)) + "…»";
}

std::string_view TrimmedEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

DslCardReader::DslCardReader(DslLineSource& lines) : lines_(lines) {}

bool DslCardReader::Fetch(Line& line) {
    if (haveLookahead_) {
        line = std::move(lookahead_);
        haveLookahead_ = false;
        return true;
    }
    std::string raw;
    for (;;) {
        if (!lines_.NextLine(raw)) return false;
        ++number_;
        if (number_ == 1) raw.erase(0, raw.size() - WithoutUtf8Mark(raw).size());
        // "{{…}}" is the author's note and may span lines. A "\" before a brace outside a
        // note makes it text; inside a note nothing is a command.
        std::string text;
        bool hadComment = inComment_;
        for (std::size_t i = 0; i < raw.size();) {
            if (inComment_) {
                const std::size_t close = raw.find("}}", i);
                if (close == std::string::npos) break;
                inComment_ = false;
                i = close + 2;
                continue;
            }
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                text.append(raw, i, 2);
                i += 2;
            } else if (raw[i] == '{' && i + 1 < raw.size() && raw[i + 1] == '{') {
                inComment_ = true;
                hadComment = true;
                commentLine_ = number_;
                i += 2;
            } else {
                text.push_back(raw[i++]);
            }
        }
        // A line that held only a note is no line of the card, not even an empty one.
        if (hadComment && IsBlankLine(text)) continue;
        line.text = std::move(text);
        line.number = number_;
        return true;
    }
}

void DslCardReader::Directive(const std::string& text) {
    const std::size_t keywordEnd = text.find_first_of(" \t\"");
    const std::string keyword = text.substr(0, keywordEnd);
    std::string value;
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"');
    if (open != std::string::npos && close > open) value = text.substr(open + 1, close - open - 1);
    if (keyword == "#NAME")
        headers_.name = value;
    else if (keyword == "#INDEX_LANGUAGE")
        headers_.indexLanguage = value;
    else if (keyword == "#CONTENTS_LANGUAGE")
        headers_.contentsLanguage = value;
    else if (keyword == "#SOURCE_CODE_PAGE")
        headers_.sourceCodePage = value;
}

const DslHeaders& DslCardReader::ReadHeaders() {
    if (headersRead_) return headers_;
    headersRead_ = true;
    Line line;
    while (Fetch(line)) {
        if (IsBlankLine(line.text)) continue;
        if (line.text[0] == '#') {
            Directive(line.text);
            continue;
        }
        lookahead_ = std::move(line);
        haveLookahead_ = true;
        break;
    }
    return headers_;
}

void DslCardReader::AddProblem(DslProblem::Kind kind, long long line, std::string text) {
    Item item;
    item.problem = true;
    item.issue = {kind, line, std::move(text)};
    items_.push_back(std::move(item));
}

void DslCardReader::ReadCard() {
    ReadHeaders();
    headwords_.clear();
    body_.clear();
    bool strayBody = false;  // indented lines without a headword, already reported
    Line line;
    for (;;) {
        if (!Fetch(line)) {
            ended_ = true;
            if (inComment_) {
                AddProblem(DslProblem::Kind::CommentNotClosed, commentLine_,
                           "комментарий «{{» не закрыт до конца файла: всё после него пропущено");
                inComment_ = false;
            }
            break;
        }
        if (IsBlankLine(line.text)) {
            if (!headwords_.empty()) break;
            strayBody = false;
            continue;
        }
        const char first = line.text[0];
        if (IsBlank(first)) {
            if (headwords_.empty()) {
                if (!strayBody)
                    AddProblem(DslProblem::Kind::BodyWithoutHeadword, line.number,
                               "строка с отступом " + Quoted(line.text) +
                                   " не следует ни за каким заголовком: карточка без заголовка");
                strayBody = true;
                continue;
            }
            std::size_t start = 0;
            while (IsBlank(line.text[start]))
                ++start;
            line.text.erase(0, start);
            body_.push_back(std::move(line));
            continue;
        }
        if (first == '#' && headwords_.empty()) {
            Directive(line.text);
            continue;
        }
        if (!body_.empty()) {
            lookahead_ = std::move(line);
            haveLookahead_ = true;
            break;
        }
        line.text.resize(TrimmedEnd(line.text).size());
        headwords_.push_back(std::move(line));
        strayBody = false;
    }
    if (headwords_.empty()) return;
    if (body_.empty()) {
        AddProblem(DslProblem::Kind::HeadwordWithoutBody, headwords_.front().number,
                   "у заголовка " + Quoted(headwords_.front().text) +
                       " нет строк карточки с отступом: за ним " +
                       (ended_ ? "конец файла" : "пустая строка"));
        return;
    }
    BuildCard();
}

void DslCardReader::AddEntries(const std::string& headwordLine, long long number,
                               std::string_view tilde, const std::string& bodyHtml) {
    const DslHeadword headword = ReadDslHeadword(headwordLine, tilde);
    if (headword.words.empty()) {
        AddProblem(
            DslProblem::Kind::NothingToFind, number,
            "в заголовке " + Quoted(headwordLine) + " нечего искать: он весь в фигурных скобках");
        return;
    }
    const std::string definition =
        headword.showsMore ? "<b>" + headword.shownHtml + "</b><br>" + bodyHtml : bodyHtml;
    for (const auto& word : headword.words) {
        Item item;
        item.entry = {word, definition, number};
        items_.push_back(std::move(item));
    }
}

void DslCardReader::BuildCard() {
    const std::string tilde = DslTildeText(headwords_.front().text);
    // Subentries: "@ headword" opens one, a lone "@" closes the run of them. The card shows a
    // subentry's headword where it stands; its body is an entry of its own.
    struct Subentry {
        Line headword;
        std::vector<std::string> lines;
    };
    std::vector<Subentry> subentries;
    bool inSubentry = false;
    DslMarkupWriter card(tilde);
    for (auto& line : body_) {
        if (line.text[0] == '@') {
            std::string_view rest(line.text);
            rest.remove_prefix(1);
            while (!rest.empty() && IsBlank(rest.front()))
                rest.remove_prefix(1);
            rest = TrimmedEnd(rest);
            inSubentry = !rest.empty();
            if (inSubentry) {
                subentries.push_back({{std::string(rest), line.number}, {}});
                card.AddHtml(ReadDslHeadword(rest, tilde).shownHtml);
            }
            continue;
        }
        if (inSubentry)
            subentries.back().lines.push_back(std::move(line.text));
        else
            card.AddLine(line.text);
    }
    const std::string bodyHtml = card.Finish();
    for (std::size_t i = 0; i < headwords_.size(); ++i)
        AddEntries(headwords_[i].text, headwords_[i].number, i == 0 ? std::string_view{} : tilde,
                   bodyHtml);
    for (const auto& subentry : subentries) {
        if (subentry.lines.empty()) continue;
        AddEntries(subentry.headword.text, subentry.headword.number, tilde,
                   DslBodyToHtml(subentry.lines, tilde));
    }
}

DslCardReader::Step DslCardReader::Next(DslEntry& entry, DslProblem& problem) {
    while (items_.empty()) {
        if (ended_) return Step::End;
        ReadCard();
    }
    Item item = std::move(items_.front());
    items_.pop_front();
    if (item.problem) {
        problem = std::move(item.issue);
        return Step::Problem;
    }
    entry = std::move(item.entry);
    return Step::Entry;
}

}  // namespace tolvek
