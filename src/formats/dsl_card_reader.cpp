#include "formats/dsl_card_reader.h"

#include "formats/dsl_encoding.h"
#include "formats/dsl_headword.h"
#include "formats/dsl_headword_set.h"
#include "formats/dsl_languages.h"
#include "formats/dsl_link_check.h"
#include "formats/dsl_markup.h"
#include "formats/dsl_references.h"
#include "formats/dsl_texts.h"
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

std::string_view TrimmedEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A directive's value: what stands between its first and last double quote. "#INCLUDE" and
// "#ICON_FILE" double their backslashes, as the format's documentation writes paths.
std::string DirectiveValue(std::string_view text, bool path) {
    const std::size_t open = text.find('"');
    const std::size_t close = text.rfind('"');
    if (open == std::string_view::npos || close <= open) return {};
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    if (!path) return std::string(inside);
    std::string value;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        value.push_back(inside[i]);
        if (inside[i] == '\\' && i + 1 < inside.size() && inside[i + 1] == '\\') ++i;
    }
    return value;
}

bool IsLead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Counts a line's characters up to a byte, going on from the last byte asked of it: the
// places of one line come in order, and a line may be 100 MB long.
class ColumnCounter {
  public:
    explicit ColumnCounter(std::string_view text) : text_(text) {}
    long long At(std::size_t byte) {
        for (; at_ < byte && at_ < text_.size(); ++at_)
            if (IsLead(text_[at_])) ++column_;
        return column_;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    long long column_ = 1;
};

// The most suspended references told one by one; the rest come as one count.
constexpr long long kMissingTold = 1000;

}  // namespace

DslCardReader::DslCardReader(DslLineSource& lines) {
    Input main;
    main.lines = &lines;
    inputs_.push_back(std::move(main));
    reading_.push_back(0);
}

DslCardReader::~DslCardReader() = default;

void DslCardReader::SetLinksChecked(bool checked) {
    links_ = checked ? std::make_unique<DslLinkCheck>() : nullptr;
    headwordSet_ = checked ? std::make_unique<DslHeadwordSet>() : nullptr;
}

DslCardReader::Fetched DslCardReader::FetchRaw(Line& line) {
    while (!reading_.empty()) {
        Input& input = inputs_[reading_.back()];
        if (input.lines->NextLine(raw_)) {
            ++input.number;
            line.number = input.number;
            line.input = reading_.back();
            line.cuts.clear();
            input.lines->TakeBadPlaces(badPlaces_);
            if (!badPlaces_.empty())
                AddBadPlaces(raw_, line.number, line.input,
                             line.number == 1 ? raw_.size() - WithoutUtf8Mark(raw_).size() : 0);
            return Fetched::Line;
        }
        if (input.lines->BadNotPlaced() > 0)
            AddMany(DslProblem::Kind::BadBytes, static_cast<long long>(input.lines->BadNotPlaced()),
                    reading_.back(), dsltext::BadBytes());
        if (input.inComment)
            AddProblem(DslProblem::Kind::CommentNotClosed, input.commentLine, reading_.back(),
                       dsltext::CommentNotClosed());
        input.inComment = false;
        input.owned.reset();
        reading_.pop_back();
        if (!reading_.empty()) return Fetched::FileEnd;
    }
    return Fetched::End;
}

DslCardReader::Fetched DslCardReader::Fetch(Line& line) {
    if (haveLookahead_) {
        line = std::move(lookahead_);
        haveLookahead_ = false;
        return Fetched::Line;
    }
    for (;;) {
        const Fetched fetched = FetchRaw(line);
        if (fetched != Fetched::Line) return fetched;
        Input& input = inputs_[line.input];
        if (line.number == 1) raw_.erase(0, raw_.size() - WithoutUtf8Mark(raw_).size());
        // Most lines hold neither a note nor an escape: they are taken as they are, not copied.
        if (!input.inComment && raw_.find('\\') == std::string::npos &&
            raw_.find('{') == std::string::npos) {
            line.text.swap(raw_);
            return Fetched::Line;
        }
        std::string_view raw(raw_);
        // "{{…}}" is the author's note and may span lines. A "\" before a brace outside a
        // note makes it text; inside a note nothing is a command.
        std::string& text = line.text;
        text.clear();
        bool hadComment = input.inComment;
        std::size_t noteStart = 0;  // of the note being taken out, in raw
        const auto cut = [&](std::size_t end) {
            std::size_t characters = 0;
            for (std::size_t k = noteStart; k < end; ++k)
                if (IsLead(raw[k])) ++characters;
            line.cuts.emplace_back(text.size(), characters);
        };
        for (std::size_t i = 0; i < raw.size();) {
            if (input.inComment) {
                const std::size_t close = raw.find("}}", i);
                if (close == std::string::npos) {
                    cut(raw.size());
                    break;
                }
                input.inComment = false;
                i = close + 2;
                cut(i);
                continue;
            }
            // Runs of plain text go over at once: a line of 100 MB is no rarity. (find_first_of
            // would search its set of two once for every character.)
            std::size_t plain = i;
            while (plain < raw.size() && raw[plain] != '\\' && raw[plain] != '{')
                ++plain;
            text.append(raw.substr(i, plain - i));
            i = plain;
            if (i == raw.size()) break;
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                text.append(raw.substr(i, 2));
                i += 2;
            } else if (raw[i] == '{' && i + 1 < raw.size() && raw[i + 1] == '{') {
                input.inComment = true;
                hadComment = true;
                input.commentLine = line.number;
                noteStart = i;
                i += 2;
            } else {
                text.push_back(raw[i++]);
            }
        }
        // A line that held only a note is no line of the card, not even an empty one.
        if (hadComment && IsBlankLine(text)) continue;
        return Fetched::Line;
    }
}

void DslCardReader::Directive(const Line& line) {
    const std::string& text = line.text;
    const std::size_t keywordEnd = text.find_first_of(" \t\"");
    const std::string keyword(TrimmedEnd(std::string_view(text).substr(0, keywordEnd)));
    const bool path = keyword == "#INCLUDE" || keyword == "#ICON_FILE";
    const std::string value = DirectiveValue(text, path);
    if (keyword == "#NAME") {
        headers_.name = value;
    } else if (keyword == "#INDEX_LANGUAGE" || keyword == "#CONTENTS_LANGUAGE") {
        (keyword == "#INDEX_LANGUAGE" ? headers_.indexLanguage : headers_.contentsLanguage) = value;
        if (!IsDslLanguage(value))
            AddProblem(DslProblem::Kind::UnknownLanguage, line,
                       dsltext::UnknownLanguage(keyword, value));
    } else if (keyword == "#SOURCE_CODE_PAGE") {
        headers_.sourceCodePage = value;
        if (DslCodePageNamed(value) == 0)
            AddProblem(DslProblem::Kind::UnknownCodePage, line, dsltext::UnknownCodePage(value));
    } else if (keyword == "#INCLUDE") {
        Include(line, value);
    } else if (keyword != "#ICON_FILE" && keyword != "#LANGUAGE" && keyword != "#FULL_NAME") {
        AddProblem(DslProblem::Kind::UnknownDirective, line, dsltext::UnknownDirective(keyword));
    }
}

void DslCardReader::Include(const Line& line, const std::string& name) {
    if (name.empty()) {
        AddProblem(DslProblem::Kind::IncludeMissing, line,
                   dsltext::IncludeMissing(name, dsltext::IncludeEmptyName()));
        return;
    }
    if (includes_ == nullptr) {
        AddProblem(DslProblem::Kind::IncludeMissing, line, dsltext::IncludeMissing(name, "—"));
        return;
    }
    if (inputs_[0].identity.empty()) inputs_[0].identity = includes_->MainIdentity();
    DslIncludes::Opened opened = includes_->Open(inputs_[line.input].path, name);
    if (!opened.lines) {
        AddProblem(DslProblem::Kind::IncludeMissing, line,
                   dsltext::IncludeMissing(name, opened.reason));
        return;
    }
    for (const std::size_t open : reading_)
        if (inputs_[open].identity == opened.identity) {
            AddProblem(DslProblem::Kind::IncludeRecursive, line, dsltext::IncludeRecursive(name));
            return;
        }
    for (const Input& met : inputs_)
        if (met.identity == opened.identity) {
            AddProblem(DslProblem::Kind::IncludeRepeated, line, dsltext::IncludeRepeated(name));
            return;
        }
    Input input;
    input.lines = opened.lines.get();
    input.owned = std::move(opened.lines);
    input.path = std::move(opened.path);
    input.identity = std::move(opened.identity);
    inputs_.push_back(std::move(input));
    reading_.push_back(inputs_.size() - 1);
}

const DslHeaders& DslCardReader::ReadHeaders() {
    if (headersRead_) return headers_;
    headersRead_ = true;
    Line line;
    for (;;) {
        const Fetched fetched = Fetch(line);
        if (fetched == Fetched::End) break;
        if (fetched == Fetched::FileEnd || IsBlankLine(line.text)) continue;
        if (line.text[0] == '#') {
            Directive(line);
            continue;
        }
        lookahead_ = std::move(line);
        haveLookahead_ = true;
        break;
    }
    return headers_;
}

void DslCardReader::AddProblem(DslProblem::Kind kind, long long line, std::size_t input,
                               std::string text) {
    Item item;
    item.problem = true;
    item.issue.kind = kind;
    item.issue.line = line;
    item.issue.file = inputs_[input].path;
    item.issue.text = std::move(text);
    items_.push_back(std::move(item));
}

void DslCardReader::AddProblem(DslProblem::Kind kind, const Line& at, std::string text) {
    AddProblem(kind, at.number, at.input, std::move(text));
}

void DslCardReader::AddMany(DslProblem::Kind kind, long long count, std::size_t input,
                            std::string text) {
    AddProblem(kind, 0, input, std::move(text));
    items_.back().issue.count = count;
}

void DslCardReader::AddBadPlaces(std::string_view raw, long long number, std::size_t input,
                                 std::size_t bomBytes) {
    ColumnCounter column(raw.substr(bomBytes));
    for (const std::size_t at : badPlaces_) {
        if (at < bomBytes) continue;
        AddProblem(DslProblem::Kind::BadBytes, number, input, dsltext::BadBytes());
        items_.back().issue.column = column.At(at - bomBytes);
    }
}

void DslCardReader::AddHeadwords(const DslHeadword& headword) {
    for (const auto& word : headword.words)
        headwordSet_->Add(word, 0, false);
    if (!headword.parts.empty()) links_->AddParts(headword.parts);
}

void DslCardReader::AddReferences(const Line& line, std::string_view tilde) {
    const std::string_view text(line.text);
    ColumnCounter column(text);
    std::size_t cut = 0;
    long long cutCharacters = 0;
    ForEachDslReference(text.substr(line.indent), tilde, [&](const DslReference& reference) {
        const std::size_t at = line.indent + reference.at;
        for (; cut < line.cuts.size() && line.cuts[cut].first <= at; ++cut)
            cutCharacters += static_cast<long long>(line.cuts[cut].second);
        DslLinkCheck::Place place;
        place.input = static_cast<std::uint32_t>(line.input);
        place.line = line.number;
        place.column = static_cast<std::uint32_t>(column.At(at) + cutCharacters);
        links_->AddReference(reference.word, place);
    });
}

bool DslCardReader::TellMissing() {
    if (missingTold_ == 0) headwordSet_->Finish();
    DslLinkCheck::Missing missing;
    if (!links_->NextMissing(*headwordSet_, missing)) return false;
    if (missingTold_ == kMissingTold) {
        long long more = 1;
        while (links_->NextMissing(*headwordSet_, missing))
            ++more;
        AddMany(DslProblem::Kind::SuspendedReference, more, 0, dsltext::SuspendedReference({}));
        links_.reset();
        return true;
    }
    ++missingTold_;
    AddProblem(DslProblem::Kind::SuspendedReference, missing.place.line, missing.place.input,
               dsltext::SuspendedReference(missing.word));
    items_.back().issue.column = missing.place.column;
    return true;
}

void DslCardReader::ReadCard() {
    ReadHeaders();
    headwords_.clear();
    body_.clear();
    bool strayBody = false;  // indented lines without a headword, already reported
    // Blank lines after a headword or a body line: between cards, or inside one, as the next
    // line that is not blank tells.
    std::vector<Line> blanks;
    Line line;
    for (;;) {
        const Fetched fetched = Fetch(line);
        if (fetched != Fetched::Line) {
            // A card never goes on into the file after its own.
            if (fetched == Fetched::End) ended_ = true;
            break;
        }
        if (IsBlankLine(line.text)) {
            if (headwords_.empty()) {
                strayBody = false;
                continue;
            }
            blanks.push_back(std::move(line));
            continue;
        }
        const char first = line.text[0];
        if (IsBlank(first)) {
            if (headwords_.empty()) {
                if (!strayBody)
                    AddProblem(DslProblem::Kind::BodyWithoutHeadword, line,
                               dsltext::BodyWithoutHeadword(line.text));
                strayBody = true;
                continue;
            }
            const bool inBody = !body_.empty();
            for (Line& blank : blanks) {
                AddProblem(DslProblem::Kind::BlankLineInCard, blank,
                           dsltext::BlankLineInCard(inBody));
                if (inBody) {
                    blank.text.clear();
                    blank.indent = 0;
                    body_.push_back(std::move(blank));
                }
            }
            blanks.clear();
            // The indent is skipped where the line is read, not moved out of a long line.
            line.indent = 0;
            while (IsBlank(line.text[line.indent]))
                ++line.indent;
            body_.push_back(std::move(line));
            continue;
        }
        if (first == '#' && headwords_.empty()) {
            Directive(line);
            continue;
        }
        if (!body_.empty()) {
            lookahead_ = std::move(line);
            haveLookahead_ = true;
            break;
        }
        for (const Line& blank : blanks)
            AddProblem(DslProblem::Kind::BlankLineInCard, blank, dsltext::BlankLineInCard(false));
        blanks.clear();
        line.text.resize(TrimmedEnd(line.text).size());
        headwords_.push_back(std::move(line));
        strayBody = false;
    }
    if (headwords_.empty()) return;
    if (body_.empty()) {
        AddProblem(DslProblem::Kind::HeadwordWithoutBody, headwords_.front(),
                   dsltext::HeadwordWithoutBody(headwords_.front().text));
        // The card gives no entry, but a reference to it is the author's to find, not one to
        // tell as leading nowhere.
        if (links_) {
            const std::string tilde = DslTildeText(headwords_.front().text);
            for (std::size_t i = 0; i < headwords_.size(); ++i)
                AddHeadwords(
                    ReadDslHeadword(headwords_[i].text, i == 0 ? std::string_view{} : tilde));
        }
        return;
    }
    BuildCard();
}

void DslCardReader::AddEntries(const Line& headwordLine, std::string_view tilde,
                               const std::shared_ptr<std::string>& bodyHtml) {
    const DslHeadword headword = ReadDslHeadword(headwordLine.text, tilde);
    if (links_) AddHeadwords(headword);
    if (headword.words.empty()) {
        AddProblem(DslProblem::Kind::NothingToFind, headwordLine,
                   dsltext::NothingToFind(headwordLine.text));
        return;
    }
    // The body is held once for all of a card's headwords: a card of a thousand headwords
    // would otherwise hold a thousand copies.
    const std::shared_ptr<std::string> definition =
        headword.showsMore
            ? std::make_shared<std::string>("<b>" + headword.shownHtml + "</b><br>" + *bodyHtml)
            : bodyHtml;
    for (const auto& word : headword.words) {
        Item item;
        item.word = word;
        item.line = headwordLine.number;
        item.definition = definition;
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
    card.SetAbbreviations(abbreviations_);
    for (auto& line : body_) {
        const std::string_view text = std::string_view(line.text).substr(line.indent);
        if (!text.empty() && text[0] == '@') {
            std::string_view rest = text;
            rest.remove_prefix(1);
            while (!rest.empty() && IsBlank(rest.front()))
                rest.remove_prefix(1);
            rest = TrimmedEnd(rest);
            inSubentry = !rest.empty();
            if (inSubentry) {
                subentries.push_back({{std::string(rest), line.number, line.input, 0, {}}, {}});
                card.AddHtml(ReadDslHeadword(rest, tilde).shownHtml);
            }
            continue;
        }
        if (links_) AddReferences(line, tilde);
        if (!bodiesWanted_) {
            // Only whether a subentry has a body matters, not what it is.
            if (inSubentry && subentries.back().lines.empty())
                subentries.back().lines.emplace_back();
            continue;
        }
        if (inSubentry)
            subentries.back().lines.emplace_back(text);
        else
            card.AddLine(text);
    }
    body_.clear();
    const auto bodyHtml = std::make_shared<std::string>(card.Finish());
    for (std::size_t i = 0; i < headwords_.size(); ++i)
        AddEntries(headwords_[i], i == 0 ? std::string_view{} : tilde, bodyHtml);
    for (const auto& subentry : subentries) {
        if (subentry.lines.empty()) {
            if (links_) AddHeadwords(ReadDslHeadword(subentry.headword.text, tilde));
            continue;
        }
        AddEntries(subentry.headword, tilde,
                   std::make_shared<std::string>(
                       bodiesWanted_ ? DslBodyToHtml(subentry.lines, tilde, abbreviations_)
                                     : std::string()));
    }
}

DslCardReader::Step DslCardReader::Next(DslEntry& entry, DslProblem& problem) {
    while (items_.empty()) {
        if (ended_) {
            if (links_ && TellMissing()) break;
            links_.reset();
            headwordSet_.reset();
            return Step::End;
        }
        ReadCard();
    }
    Item& item = items_.front();
    Step step = Step::Entry;
    if (item.problem) {
        problem = std::move(item.issue);
        step = Step::Problem;
    } else {
        entry.word = std::move(item.word);
        // The last of a card's entries takes the body; the others copy it.
        if (item.definition.use_count() == 1)
            entry.definition.swap(*item.definition);
        else
            entry.definition.assign(*item.definition);
        entry.line = item.line;
    }
    items_.pop_front();
    return step;
}

}  // namespace tolvek
