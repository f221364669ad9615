#include "formats/dsl_card_reader.h"

#include <algorithm>
#include <iterator>

#include "formats/dsl_card_check.h"
#include "formats/dsl_encoding.h"
#include "formats/dsl_headword.h"
#include "formats/dsl_languages.h"
#include "formats/dsl_link_check.h"
#include "formats/dsl_markup.h"
#include "formats/dsl_markup_check.h"
#include "formats/dsl_references.h"
#include "formats/dsl_texts.h"
#include "formats/text_decoder.h"

namespace tolvek {
namespace {

// A line's room above this is not kept for the lines after it.
constexpr std::size_t kKeptRoom = 1 << 20;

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

// `text` without its trailing blanks but the one a "\\" makes text: what the format's compiler
// reads of a line's end, where the import's headword drops them all.
std::string_view TrimmedEndButEscaped(std::string_view text) {
    const std::string_view trimmed = TrimmedEnd(text);
    std::size_t backslashes = 0;
    while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1 && trimmed.size() < text.size() ? text.substr(0, trimmed.size() + 1)
                                                                : trimmed;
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

// Counts a line's characters up to a byte, going on from the last byte asked of it: the
// places of one line come in order, and a line may be 100 MB long.
class ColumnCounter {
  public:
    explicit ColumnCounter(std::string_view text) : text_(text) {}
    long long At(std::size_t byte) {
        for (; at_ < byte && at_ < text_.size(); ++at_)
            if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) ++column_;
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

DslCardReader::DslCardReader(DslLineSource& lines)
    : cardCheck_(std::make_unique<DslMarkupCheck>()),
      subentryCheck_(std::make_unique<DslMarkupCheck>()) {
    Input main;
    main.lines = &lines;
    inputs_.push_back(std::move(main));
    reading_.push_back(0);
}

DslCardReader::~DslCardReader() = default;

void DslCardReader::SetLinksChecked(bool checked) {
    links_ = checked ? std::make_unique<DslLinkCheck>() : nullptr;
}

DslCardReader::Fetched DslCardReader::FetchRaw(Line& line) {
    while (!reading_.empty()) {
        Input& input = inputs_[reading_.back()];
        if (input.lines->NextLine(raw_)) {
            ++input.number;
            line.number = input.number;
            line.input = reading_.back();
            if (ordinal_ < DslHeadwordSet::kMostWhere) ++ordinal_;
            line.ordinal = ordinal_;
            if (stretches_.empty() || stretches_.back().input != line.input)
                stretches_.push_back({line.ordinal, line.input, line.number});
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
        line.cuts.clear();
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
        std::size_t commentFrom = 0;  // where the note being skipped starts in this line
        for (std::size_t i = 0; i < raw.size();) {
            if (input.inComment) {
                const std::size_t close = raw.find("}}", i);
                if (close == std::string::npos) break;
                input.inComment = false;
                i = close + 2;
                line.cuts.push_back({text.size(), static_cast<long long>(Utf8Characters(
                                                      raw.substr(commentFrom, i - commentFrom)))});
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
                commentFrom = i;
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

// The form every directive takes: the keyword, blanks, the value in double quotes, nothing
// after them. False (and told) when the line has another.
bool DslCardReader::DirectiveForm(const Line& line, std::string_view keyword) {
    std::string_view rest = std::string_view(line.text).substr(keyword.size());
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    rest = TrimmedEnd(rest);
    const bool include = keyword == "#INCLUDE";  // which tells of an empty name itself
    DslProblem::Kind kind;
    std::string text;
    if (rest.empty() || rest == "\"\"") {
        if (include) return true;
        kind = DslProblem::Kind::DirectiveValueEmpty;
        text = dsltext::DirectiveValueEmpty(keyword);
    } else if (rest.front() != '"') {
        kind = DslProblem::Kind::ValueNotQuoted;
        text = dsltext::ValueNotQuoted(keyword);
    } else if (rest.size() < 2 || rest.back() != '"') {
        kind = DslProblem::Kind::DirectiveMalformed;
        text = dsltext::DirectiveMalformed(keyword);
    } else {
        return true;
    }
    AddProblem(kind, line, std::move(text),
               ColumnOf(line, static_cast<std::size_t>(rest.data() - line.text.data())));
    return false;
}

void DslCardReader::SetHeader(Header header, const Line& line, std::string_view keyword,
                              const std::string& value) {
    std::string& kept = header == kName               ? headers_.name
                        : header == kIndexLanguage    ? headers_.indexLanguage
                        : header == kContentsLanguage ? headers_.contentsLanguage
                                                      : headers_.sourceCodePage;
    headerSeen_[header] = true;
    if (value.empty()) return;
    // The first value stands, as the format's compiler has it.
    if (headerGiven_[header]) {
        if (value != kept)
            AddProblem(DslProblem::Kind::DirectiveRepeated, line,
                       dsltext::DirectiveRepeated(keyword, kept));
        return;
    }
    headerGiven_[header] = true;
    kept = value;
}

void DslCardReader::Directive(const Line& line) {
    const std::string& text = line.text;
    const std::size_t keywordEnd = text.find_first_of(" \t\"");
    const std::string keyword(TrimmedEnd(std::string_view(text).substr(0, keywordEnd)));
    if (inputs_[line.input].cardSeen)
        AddProblem(DslProblem::Kind::DirectiveNotAtStart, line,
                   dsltext::DirectiveNotAtStart(keyword));
    if (keyword == "#" && IsBlankLine(std::string_view(text).substr(1))) {
        AddProblem(DslProblem::Kind::DirectiveEmpty, line, dsltext::DirectiveEmpty());
        return;
    }
    const bool path = keyword == "#INCLUDE" || keyword == "#ICON_FILE";
    const std::string value = DirectiveValue(text, path);
    static constexpr std::string_view kOthers[] = {"#ICON_FILE", "#LANGUAGE", "#FULL_NAME"};
    const bool known =
        keyword == "#NAME" || keyword == "#INDEX_LANGUAGE" || keyword == "#CONTENTS_LANGUAGE" ||
        keyword == "#SOURCE_CODE_PAGE" || keyword == "#INCLUDE" ||
        std::find(std::begin(kOthers), std::end(kOthers), keyword) != std::end(kOthers);
    if (!known) {
        AddProblem(DslProblem::Kind::UnknownDirective, line, dsltext::UnknownDirective(keyword));
        return;
    }
    const bool wellFormed = DirectiveForm(line, keyword);
    if (keyword == "#NAME") {
        SetHeader(kName, line, keyword, value);
        const std::size_t characters = Utf8Characters(value);
        if (characters > kLongestDslName)
            AddProblem(DslProblem::Kind::NameTooLong, line, dsltext::NameTooLong(characters));
    } else if (keyword == "#INDEX_LANGUAGE" || keyword == "#CONTENTS_LANGUAGE") {
        SetHeader(keyword == "#INDEX_LANGUAGE" ? kIndexLanguage : kContentsLanguage, line, keyword,
                  value);
        if (wellFormed && !IsDslLanguage(value))
            AddProblem(DslProblem::Kind::UnknownLanguage, line,
                       dsltext::UnknownLanguage(keyword, value));
    } else if (keyword == "#SOURCE_CODE_PAGE") {
        SetHeader(kCodePage, line, keyword, value);
        if (wellFormed && DslCodePageNamed(value) == 0)
            AddProblem(DslProblem::Kind::UnknownCodePage, line, dsltext::UnknownCodePage(value));
    } else if (keyword == "#INCLUDE") {
        Include(line, value);
    }
}

void DslCardReader::Include(const Line& line, const std::string& name) {
    // A file not read may hold the headwords the references name: none is told then, rather
    // than every one that leads into it.
    const auto unread = [this] { links_.reset(); };
    if (name.empty()) {
        unread();
        AddProblem(DslProblem::Kind::IncludeMissing, line,
                   dsltext::IncludeMissing(name, dsltext::IncludeEmptyName()));
        return;
    }
    if (includes_ == nullptr) {
        unread();
        AddProblem(DslProblem::Kind::IncludeMissing, line, dsltext::IncludeMissing(name, "—"));
        return;
    }
    if (inputs_[0].identity.empty()) inputs_[0].identity = includes_->MainIdentity();
    DslIncludes::Opened opened = includes_->Open(inputs_[line.input].path, name);
    if (!opened.lines) {
        unread();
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
                               std::string text, long long column) {
    Item item;
    item.problem = true;
    item.issue = {kind, line, column, inputs_[input].path, std::move(text)};
    items_.push_back(std::move(item));
}

void DslCardReader::AddProblem(DslProblem::Kind kind, const Line& at, std::string text,
                               long long column) {
    AddProblem(kind, at.number, at.input, std::move(text), column);
}

void DslCardReader::AddMany(DslProblem::Kind kind, long long count, std::size_t input,
                            std::string text) {
    AddProblem(kind, 0, input, std::move(text), 0);
    items_.back().issue.count = count;
}

void DslCardReader::AddBadPlaces(std::string_view raw, long long number, std::size_t input,
                                 std::size_t bomBytes) {
    ColumnCounter column(raw.substr(bomBytes));
    for (const std::size_t at : badPlaces_)
        if (at >= bomBytes)
            AddProblem(DslProblem::Kind::BadBytes, number, input, dsltext::BadBytes(),
                       column.At(at - bomBytes));
}

void DslCardReader::NoteUnreadHeadword(const Line& line, std::string_view tilde) {
    if (!links_ || !checksWanted_) return;
    const DslHeadword headword = ReadDslHeadword(line.text, tilde);
    for (const auto& word : headword.words)
        headwordSet_.AddHashed(DslHeadwordSet::Hash(word), line.ordinal, false);
    if (!headword.parts.empty()) links_->AddParts(headword.parts);
}

void DslCardReader::AddReferences(const Line& line, std::string_view tilde) {
    const std::string_view text(line.text);
    ColumnCounter column(text);
    std::size_t cut = 0;
    long long cutCharacters = 0;
    ForEachDslReference(text.substr(line.indent), tilde, [&](const DslReference& reference) {
        const std::size_t at = line.indent + reference.at;
        for (; cut < line.cuts.size() && line.cuts[cut].at <= at; ++cut)
            cutCharacters += line.cuts[cut].characters;
        DslLinkCheck::Place place;
        place.input = static_cast<std::uint32_t>(line.input);
        place.line = line.number;
        place.column = static_cast<std::uint32_t>(column.At(at) + cutCharacters);
        links_->AddReference(reference.word, place);
    });
}

bool DslCardReader::TellMissing() {
    // The set is finished with the reading (FinishReading).
    if (!checksWanted_) return false;
    DslLinkCheck::Missing missing;
    if (!links_->NextMissing(headwordSet_, missing)) return false;
    if (missingTold_ == kMissingTold) {
        long long more = 1;
        while (links_->NextMissing(headwordSet_, missing))
            ++more;
        AddMany(DslProblem::Kind::SuspendedReference, more, 0, dsltext::SuspendedReference({}));
        links_.reset();
        return true;
    }
    ++missingTold_;
    AddProblem(DslProblem::Kind::SuspendedReference, missing.place.line, missing.place.input,
               dsltext::SuspendedReference(missing.word), missing.place.column);
    return true;
}

long long DslCardReader::ColumnOf(const Line& line, std::size_t at) const {
    auto column =
        static_cast<long long>(1 + Utf8Characters(std::string_view(line.text).substr(0, at)));
    for (const DslCut& cut : line.cuts)
        if (cut.at <= at) column += cut.characters;
    return column;
}

// The mistakes FindDsl…Mistakes left in mistakes_, told at their places in `line`, whose
// headword (of a card or a sub-card) starts at `from`.
void DslCardReader::AddMistakes(const Line& line, std::size_t from) {
    using K = DslProblem::Kind;
    const std::string_view text(line.text);
    const std::string_view headword = text.substr(from);
    for (const DslLineMistake& m : mistakes_) {
        std::string words;
        switch (m.kind) {
            case K::OptionalNotClosed:
                words = dsltext::OptionalNotClosed(headword);
                break;
            case K::UnsortedNotClosed:
                words = dsltext::UnsortedNotClosed(headword);
                break;
            case K::OptionalNotOpened:
                words = dsltext::OptionalNotOpened(headword);
                break;
            case K::UnsortedNotOpened:
                words = dsltext::UnsortedNotOpened(headword);
                break;
            case K::OptionalReopened:
                words = dsltext::OptionalReopened(headword);
                break;
            case K::UnsortedReopened:
                words = dsltext::UnsortedReopened(headword);
                break;
            case K::OnlyOptional:
                words = dsltext::OnlyOptional(headword);
                break;
            case K::EmptyUnsorted:
                words = dsltext::EmptyUnsorted(headword);
                break;
            case K::TagInHeadword:
                words = dsltext::TagInHeadword(text.substr(m.begin, m.end - m.begin));
                break;
            case K::HeadwordTooLong:
                words = dsltext::HeadwordTooLong(headword, m.characters);
                break;
            case K::WordTooLong:
                words = dsltext::WordTooLong(text.substr(m.begin, m.end - m.begin), m.characters);
                break;
            case K::BackslashAtLineEnd:
                words = dsltext::BackslashAtLineEnd();
                break;
            case K::CommentNotOpened:
                words = dsltext::CommentNotOpened();
                break;
            case K::HashInLine:
                words = dsltext::HashInLine();
                break;
            case K::AtMisplaced:
                words = dsltext::AtMisplaced();
                break;
            default:  // K::TildeWithoutText: the only other a line shows
                words = dsltext::TildeWithoutText(headwords_.front().text);
                break;
        }
        AddProblem(m.kind, line, std::move(words), ColumnOf(line, m.at));
    }
    mistakes_.clear();
}

void DslCardReader::CheckHeadwords() {
    if (!checksWanted_) return;
    for (const Line& headword : headwords_) {
        FindDslHeadwordMistakes(headword.escapedBlank ? headword.text + ' ' : headword.text, 0,
                                mistakes_);
        AddMistakes(headword, 0);
    }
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
        // Read on as a headword, as it always was; the format's compiler reads a directive.
        if (first == '#')
            AddProblem(DslProblem::Kind::DirectiveNotAtStart, line,
                       dsltext::DirectiveNotAtStart(std::string_view(line.text).substr(
                           0, line.text.find_first_of(" \t\""))));
        inputs_[line.input].cardSeen = true;
        for (const Line& blank : blanks)
            AddProblem(DslProblem::Kind::BlankLineInCard, blank, dsltext::BlankLineInCard(false));
        blanks.clear();
        line.escapedBlank = TrimmedEndButEscaped(line.text).size() > TrimmedEnd(line.text).size();
        line.text.resize(TrimmedEnd(line.text).size());
        headwords_.push_back(std::move(line));
        strayBody = false;
    }
    if (!headwords_.empty()) {
        CheckHeadwords();
        if (body_.empty()) {
            AddProblem(DslProblem::Kind::HeadwordWithoutBody, headwords_.front(),
                       dsltext::HeadwordWithoutBody(headwords_.front().text));
            const std::string tilde = DslTildeText(headwords_.front().text);
            for (std::size_t i = 0; i < headwords_.size(); ++i)
                NoteUnreadHeadword(headwords_[i], i == 0 ? std::string_view{} : tilde);
        } else {
            BuildCard();
        }
    }
    if (ended_) FinishReading();
}

// The words of a card's headwords go to the set once each; a headword line that repeats an
// earlier one of the card is told at once, one that repeats another card's when all are read.
void DslCardReader::NoteHeadwords(const std::vector<DslHeadword>& headwords) {
    if (!checksWanted_) return;
    std::vector<CardWord>& words = cardWords_;
    words.clear();
    for (std::size_t i = 0; i < headwords.size(); ++i)
        for (const auto& word : headwords[i].words)
            words.push_back({DslHeadwordSet::Hash(word), i, !headwords[i].showsMore});
    std::sort(words.begin(), words.end(), [](const CardWord& a, const CardWord& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    });
    std::vector<std::size_t>& repeated = cardRepeats_;
    repeated.clear();
    for (std::size_t i = 0; i < words.size();) {
        std::size_t end = i + 1;
        while (end < words.size() && words[end].hash == words[i].hash)
            ++end;
        std::size_t firstExact = end;
        for (std::size_t k = i; k < end; ++k) {
            if (!words[k].exact) continue;
            if (firstExact == end)
                firstExact = k;
            else
                repeated.push_back(words[k].line);
        }
        const CardWord& first = firstExact == end ? words[i] : words[firstExact];
        headwordSet_.AddHashed(first.hash, headwords_[first.line].ordinal, first.exact);
        i = end;
    }
    if (repeated.empty()) return;
    std::sort(repeated.begin(), repeated.end());
    repeated.erase(std::unique(repeated.begin(), repeated.end()), repeated.end());
    for (const std::size_t line : repeated)
        AddProblem(DslProblem::Kind::HeadwordTwiceInCard, headwords_[line],
                   dsltext::HeadwordTwiceInCard(headwords_[line].text));
}

void DslCardReader::FinishReading() {
    // An included file's cards may come before the rest of the dictionary's header.
    if (headersRequired_) {
        static constexpr std::pair<Header, std::string_view> kRequired[] = {
            {kName, "#NAME"},
            {kIndexLanguage, "#INDEX_LANGUAGE"},
            {kContentsLanguage, "#CONTENTS_LANGUAGE"},
        };
        for (const auto& [header, keyword] : kRequired)
            if (!headerSeen_[header])
                AddProblem(DslProblem::Kind::DirectiveMissing, 0, 0,
                           dsltext::DirectiveMissing(keyword), 0);
    }
    if (!checksWanted_) return;
    headwordSet_.Finish();
    // An ordinal's file and line: the stretch it falls in counts on from its first.
    const auto place = [this](std::uint32_t ordinal) {
        const auto after = std::upper_bound(
            stretches_.begin(), stretches_.end(), ordinal,
            [](std::uint32_t value, const Stretch& s) { return value < s.ordinal; });
        const Stretch& s = *(after - 1);
        return std::make_pair(s.input, s.number + (ordinal - s.ordinal));
    };
    for (const auto& repeat : headwordSet_.Repeats()) {
        const auto [firstInput, firstLine] = place(repeat.first);
        const auto [input, line] = place(repeat.again);
        AddProblem(DslProblem::Kind::HeadwordRepeated, line, input,
                   dsltext::HeadwordRepeated(dsltext::Place(inputs_[firstInput].path, firstLine)));
    }
}

void DslCardReader::AddEntries(const Line& headwordLine, const DslHeadword& headword,
                               const std::shared_ptr<std::string>& bodyHtml) {
    if (headword.words.empty()) {
        AddProblem(DslProblem::Kind::NothingToFind, headwordLine,
                   dsltext::NothingToFind(headwordLine.text));
        return;
    }
    // The body is held once for all of a card's headwords: a card of a thousand headwords
    // would otherwise hold a thousand copies. The words pass has no bodies to show it with.
    std::shared_ptr<std::string> definition = bodyHtml;
    if (headword.showsMore && bodiesWanted_) {
        definition = std::make_shared<std::string>();
        definition->reserve(headword.shownHtml.size() + bodyHtml->size() + 16);
        definition->append("<b>").append(headword.shownHtml).append("</b><br>").append(*bodyHtml);
    }
    for (const auto& word : headword.words) {
        Item& item = items_.emplace_back();
        item.word = word;
        item.line = headwordLine.number;
        item.definition = definition;
    }
}

void DslCardReader::Release(std::string& room) {
    if (!bodiesWanted_ && room.capacity() > spare_.capacity()) room.swap(spare_);
    std::string().swap(room);
}

void DslCardReader::BuildCard() {
    const std::string tilde = DslTildeText(headwords_.front().text);
    const std::size_t cardItems = items_.size();
    // Subentries: "@ headword" opens one, a lone "@" closes the run of them. The card shows a
    // subentry's headword where it stands; its body is an entry of its own.
    struct Subentry {
        Line headword;
        std::vector<std::string> lines;
    };
    std::vector<Subentry> subentries;
    bool inSubentry = false;
    const auto endSubentry = [&] {
        if (inSubentry && subentries.back().lines.empty())
            AddProblem(DslProblem::Kind::SubcardEmpty, subentries.back().headword,
                       dsltext::SubcardEmpty(subentries.back().headword.text));
    };
    DslMarkupWriter& card = card_;
    card.Restart(tilde);
    card.SetAbbreviations(abbreviations_);
    // The markup is checked in the first reading, the words pass, whose findings are the ones
    // kept, though it writes no HTML. A subentry is a card of its own, and so are its tags.
    DslMarkupCheck& cardCheck = *cardCheck_;
    DslMarkupCheck& subentryCheck = *subentryCheck_;
    std::vector<DslProblem>& markup = markup_;
    markup.clear();
    for (auto& line : body_) {
        const std::string_view text = std::string_view(line.text).substr(line.indent);
        if (!text.empty() && text[0] == '@') {
            std::size_t from = line.indent + 1;
            while (from < line.text.size() && IsBlank(line.text[from]))
                ++from;
            const std::string_view rest = TrimmedEnd(std::string_view(line.text).substr(from));
            if (inSubentry && checksWanted_) subentryCheck.Finish(markup);
            endSubentry();
            if (rest.empty() && !inSubentry)
                AddProblem(DslProblem::Kind::SubheadingEmpty, line, dsltext::SubheadingEmpty(),
                           ColumnOf(line, line.indent));
            inSubentry = !rest.empty();
            if (inSubentry) {
                if (checksWanted_) {
                    FindDslHeadwordMistakes(TrimmedEndButEscaped(line.text), from, mistakes_);
                    AddMistakes(line, from);
                }
                Subentry subentry;
                subentry.headword.text = rest;
                subentry.headword.number = line.number;
                subentry.headword.input = line.input;
                subentry.headword.ordinal = line.ordinal;
                subentries.push_back(std::move(subentry));
                if (bodiesWanted_) card.AddHtml(ReadDslHeadword(rest, tilde).shownHtml);
            }
            continue;
        }
        if (links_) AddReferences(line, tilde);
        if (checksWanted_) {
            FindDslBodyMistakes(line.text, line.indent, tilde.empty(), mistakes_);
            if (!mistakes_.empty()) AddMistakes(line, 0);
            (inSubentry ? subentryCheck : cardCheck)
                .Line(text, line.number, line.indent, line.cuts, markup);
        }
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
    endSubentry();
    if (inSubentry)
        AddProblem(DslProblem::Kind::SubcardNotClosed, subentries.back().headword,
                   dsltext::SubcardNotClosed(subentries.back().headword.text));
    if (checksWanted_) {
        if (inSubentry) subentryCheck.Finish(markup);
        cardCheck.Finish(markup);
    }
    std::stable_sort(markup.begin(), markup.end(), [](const DslProblem& a, const DslProblem& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    // A card never spans files: its findings are in the file of its first line. Each goes among
    // the card's other findings before the first that stands after it, whose order is left as it
    // is: one walk through both, for a made-up card may hold a million of them.
    if (!markup.empty()) {
        std::vector<Item>& others = cardOthers_;
        others.clear();
        std::move(items_.begin() + static_cast<std::ptrdiff_t>(cardItems), items_.end(),
                  std::back_inserter(others));
        items_.resize(cardItems);
        std::size_t next = 0;
        const auto addUpTo = [&](const Item* other) {
            for (; next < markup.size(); ++next) {
                DslProblem& found = markup[next];
                if (other != nullptr &&
                    (other->issue.line != found.line ? other->issue.line < found.line
                                                     : other->issue.column <= found.column))
                    break;
                AddProblem(found.kind, found.line, body_.front().input, std::move(found.text),
                           found.column);
                items_.back().issue.count = found.count;
            }
        };
        for (Item& other : others) {
            addUpTo(&other);
            items_.push_back(std::move(other));
        }
        addUpTo(nullptr);
        others.clear();
    }
    // A long line's room is not kept while the card's entries are given.
    for (Line& line : body_)
        if (line.text.capacity() > kKeptRoom) Release(line.text);
    body_.clear();
    const auto bodyHtml = std::make_shared<std::string>(card.Finish());
    std::vector<DslHeadword>& headwords = cardHeadwords_;
    headwords.clear();
    for (std::size_t i = 0; i < headwords_.size(); ++i)
        headwords.push_back(ReadDslHeadword(headwords_[i].text, i == 0 ? std::string_view{} : tilde,
                                            bodiesWanted_));
    NoteHeadwords(headwords);
    if (links_)
        for (const DslHeadword& headword : headwords)
            if (!headword.parts.empty()) links_->AddParts(headword.parts);
    for (std::size_t i = 0; i < headwords_.size(); ++i)
        AddEntries(headwords_[i], headwords[i], bodyHtml);
    for (const auto& subentry : subentries) {
        if (subentry.lines.empty()) {
            NoteUnreadHeadword(subentry.headword, tilde);
            continue;
        }
        const DslHeadword headword = ReadDslHeadword(subentry.headword.text, tilde);
        if (links_ && !headword.parts.empty()) links_->AddParts(headword.parts);
        // A link may lead to a subentry; its headword repeating another is not the compiler's
        // concern that the reference tells of.
        if (checksWanted_)
            for (const auto& word : headword.words)
                headwordSet_.AddHashed(DslHeadwordSet::Hash(word), subentry.headword.ordinal,
                                       false);
        AddEntries(subentry.headword, headword,
                   std::make_shared<std::string>(
                       bodiesWanted_ ? DslBodyToHtml(subentry.lines, tilde, abbreviations_)
                                     : std::string()));
    }
}

DslCardReader::Step DslCardReader::Next(DslEntry& entry, DslProblem& problem) {
    while (itemsTaken_ == items_.size()) {
        items_.clear();
        itemsTaken_ = 0;
        if (ended_) {
            if (links_ && TellMissing()) break;
            links_.reset();
            return Step::End;
        }
        ReadCard();
    }
    Item& item = items_[itemsTaken_++];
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
    return step;
}

}  // namespace tolvek
