/*
 * Turns the headings and articles of an LSD file into lines of DSL markup, a card at a time.
 * FillCard gathers neighbouring headings that share an article into lines_, then adds the
 * article's lines, each after a tab. NextLine hands that card out by line and NextCard as one
 * text; both get new cards through FillCard, and once failed_ is set neither makes another.
 * ReadLsdAbbreviations puts the same source under a DslCardReader to collect a dictionary's
 * abbreviations.
 */
#include "formats/lsd_cards.h"

#include "formats/dsl_abbreviations.h"
#include "formats/dsl_card_reader.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {

bool LsdCards::NextLine(std::string& line) {
    while (next_ >= lines_.size()) {
        if (failed_ || !FillCard()) return false;
    }
    line = std::move(lines_[next_++]);
    return true;
}

bool LsdCards::NextCard(LsdCardText& card) {
    card.Clear();
    if (failed_ || !FillCard()) return false;
    for (const std::string& line : lines_) {
        card.text.append(line);
        card.ends.push_back(card.text.size());
    }
    // Marks the card as used up, so a NextLine after this starts on the next card and does not
    // repeat this one.
    next_ = lines_.size();
    return true;
}

bool LsdCards::NextHeading(LsdHeading& heading) {
    // A loop, since an inner page adds no headings and several may come before the next leaf.
    while (nextHeading_ >= headings_.size()) {
        if (page_ >= file_.PageCount()) return false;
        headings_.clear();
        nextHeading_ = 0;
        if (!file_.ReadPage(page_++, headings_, failure_)) {
            failed_ = true;
            return false;
        }
        read_ += headings_.size();
        // Progress is the share of pages read, scaled to the file's size: 50 of 200 pages in
        // 8,000,000 bytes count as 2,000,000.
        if (progress_ != nullptr)
            progress_->bytesRead.store(
                static_cast<std::int64_t>(static_cast<double>(page_) / file_.PageCount() *
                                          static_cast<double>(file_.Identity().size)),
                std::memory_order_relaxed);
    }
    heading = std::move(headings_[nextHeading_++]);
    return true;
}

bool LsdCards::FillCard() {
    lines_.clear();
    next_ = 0;
    LsdHeading heading;
    if (held_) {
        heading = std::move(heldHeading_);
        held_ = false;
    } else if (!NextHeading(heading)) {
        // Pages that run out without a failure must have given as many headings as the header
        // counts; otherwise the end is reported as a failure.
        if (!failed_ && read_ != file_.HeadingCount()) {
            failed_ = true;
            FileFaulted(failure_, SourceFailure::Problem::LsdCountWrong, path_, -1,
                        static_cast<long long>(read_), std::to_string(file_.HeadingCount()));
        }
        return false;
    }
    const std::uint32_t article = heading.article;
    lines_.push_back(LsdUtf8(heading.dsl));
    // The end of a card shows only in the heading after it. With references 40, 40, 72 the first
    // two make this card and the third is held for the next call.
    while (NextHeading(heldHeading_)) {
        if (heldHeading_.article != article) {
            held_ = true;
            break;
        }
        lines_.push_back(LsdUtf8(heldHeading_.dsl));
    }
    // NextHeading is false both at the end and on failure. At the end the last card is still whole
    // and goes on to its article.
    if (failed_) return false;
    if (!articlesWanted_) {
        lines_.emplace_back("\t-");
        return true;
    }
    if (!file_.ReadArticle(article, limit_, text_, failure_)) {
        if (failure_.problem == SourceFailure::Problem::ArticleTooLong)
            failure_.detail = lines_.front();
        failed_ = true;
        return false;
    }
    bool shown = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text_.find(u'\n', start);
        std::u16string_view piece(text_.data() + start,
                                  (end == std::u16string::npos ? text_.size() : end) - start);
        if (!piece.empty() && piece.back() == u'\r') piece.remove_suffix(1);
        // AddBodyLine stands first in the "or": the other way round, lines after the first shown
        // one would not be added.
        shown = AddBodyLine(piece) || shown;
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    // Every heading is an entry, as in the words pass, which reads no article.
    if (!shown) lines_.emplace_back("\t\\ ");
    return true;
}

bool LsdCards::AddBodyLine(std::u16string_view piece) {
    std::string line(1, '\t');
    line.reserve(piece.size() + 8);
    AppendLsdUtf8(piece, line);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        lines_.push_back(std::move(line));
        return false;
    }
    // Puts a backslash before a leading "@" and before each "{", so "@ {{x" becomes "\@ \{\{x".
    if (line[first] == '@' || line.find('{') != std::string::npos) {
        std::string plain = line.substr(0, first);
        for (std::size_t i = first; i < line.size(); ++i) {
            if ((i == first && line[i] == '@') || line[i] == '{') plain.push_back('\\');
            plain.push_back(line[i]);
        }
        line = std::move(plain);
    }
    lines_.push_back(std::move(line));
    return true;
}

std::string ReadLsdAbbreviations(const std::string& lsdUtf8Path, DslAbbreviations& abbreviations) {
    std::string path = lsdUtf8Path;
    // Drops the four characters of the extension: "Name.lsd" gives "Name_abrv.lsd".
    if (path.size() > 4) path.resize(path.size() - 4);
    path += "_abrv.lsd";
    if (!FileExists(PathFromUtf8(path))) return {};
    LsdFile file;
    SourceFailure failure;
    if (!file.Open(path, failure)) return path;
    LsdCards cards(file, path, nullptr);
    DslCardReader reader(cards);
    reader.SetChecksWanted(false);  // Lingvo checked them
    DslEntry entry;
    DslProblem problem;
    for (;;) {
        const DslCardReader::Step step = reader.Next(entry, problem);
        // A failure midway ends the loop as the end does; the abbreviations added by then stay.
        if (step == DslCardReader::Step::End || cards.Failed()) break;
        if (step == DslCardReader::Step::Entry)
            abbreviations.Add(entry.word, DslTitleText(entry.definition));
    }
    std::string reason;
    file.Close(reason);
    return path;
}

}  // namespace tolvek
