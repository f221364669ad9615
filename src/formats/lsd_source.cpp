#include "formats/lsd_source.h"

#include "formats/format_texts.h"
#include "formats/lsd_languages.h"

namespace tolvek {

// The file's headings and articles as the lines of a DSL file: the headings of an article in a
// row, each on its line, then the article's lines indented.
class LsdSource::Cards : public DslLineSource {
  public:
    Cards(LsdFile& file, const std::string& path, ReadProgress& progress)
        : file_(file), path_(path), progress_(progress) {}

    bool NextLine(std::string& line) override {
        while (next_ >= lines_.size()) {
            if (failed_ || !FillCard()) return false;
        }
        line = std::move(lines_[next_++]);
        return true;
    }
    void SetValueLimit(std::size_t bytes) { limit_ = bytes; }
    // Without them (the words pass) each card's body is a stand-in: the entries are the same.
    void SetArticlesWanted(bool wanted) { articlesWanted_ = wanted; }
    bool Failed() const { return failed_; }
    const SourceFailure& Failure() const { return failure_; }

  private:
    bool NextHeading(LsdHeading& heading) {
        while (nextHeading_ >= headings_.size()) {
            if (page_ >= file_.PageCount()) return false;
            headings_.clear();
            nextHeading_ = 0;
            if (!file_.ReadPage(page_++, headings_, failure_)) {
                failed_ = true;
                return false;
            }
            read_ += headings_.size();
            progress_.bytesRead.store(
                static_cast<std::int64_t>(static_cast<double>(page_) / file_.PageCount() *
                                          static_cast<double>(file_.Identity().size)),
                std::memory_order_relaxed);
        }
        heading = std::move(headings_[nextHeading_++]);
        return true;
    }

    bool FillCard() {
        lines_.clear();
        next_ = 0;
        LsdHeading heading;
        if (held_) {
            heading = std::move(heldHeading_);
            held_ = false;
        } else if (!NextHeading(heading)) {
            if (!failed_ && read_ != file_.HeadingCount()) {
                failed_ = true;
                FileFaulted(failure_, SourceFailure::Problem::LsdCountWrong, path_, -1,
                            static_cast<long long>(read_), std::to_string(file_.HeadingCount()));
            }
            return false;
        }
        const std::uint32_t article = heading.article;
        lines_.push_back(LsdUtf8(heading.dsl));
        while (NextHeading(heldHeading_)) {
            if (heldHeading_.article != article) {
                held_ = true;
                break;
            }
            lines_.push_back(LsdUtf8(heldHeading_.dsl));
        }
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
            shown = AddBodyLine(piece) || shown;
            if (end == std::u16string::npos) break;
            start = end + 1;
        }
        // Every heading is an entry, as in the words pass, which reads no article.
        if (!shown) lines_.emplace_back("\t\\ ");
        return true;
    }

    // An article's line indented; true when it shows anything. Lingvo took the cards'
    // comments and subentries out when it compiled them: what looks like one ("{{", "@") is
    // text, shown as written.
    bool AddBodyLine(std::u16string_view piece) {
        std::string line(1, '\t');
        line.reserve(piece.size() + 8);
        AppendLsdUtf8(piece, line);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            lines_.push_back(std::move(line));
            return false;
        }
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

    LsdFile& file_;
    const std::string& path_;
    ReadProgress& progress_;
    std::size_t limit_ = 1'000'000'000;
    bool articlesWanted_ = true;
    std::uint32_t page_ = 0;
    std::vector<LsdHeading> headings_;
    std::size_t nextHeading_ = 0;
    std::uint64_t read_ = 0;  // headings
    LsdHeading heldHeading_;  // the first of the next card, read with the one before
    bool held_ = false;
    std::u16string text_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool failed_ = false;
    SourceFailure failure_;
};

LsdSource::LsdSource(std::string utf8Path) : path_(std::move(utf8Path)) {}

LsdSource::~LsdSource() = default;

void LsdSource::SetValueLimit(std::size_t bytes) {
    FormatSource::SetValueLimit(bytes);
    valueLimit_ = bytes;
    if (cards_) cards_->SetValueLimit(bytes);
}

SourceDescription LsdSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Lsd;
    d.encodingFixed = true;
    d.encodingName = "UTF-16 LE";
    return d;
}

bool LsdSource::ReadProperties() {
    properties_ = {};
    properties_.fullName = file_.Name();
    std::u16string annotation;
    SourceFailure failure;
    if (!file_.ReadAnnotation(1'000'000, annotation, failure)) return Fail(std::move(failure));
    std::string about;
    for (const char c : LsdUtf8(annotation))
        if (c != '\r') about.push_back(c);
    while (!about.empty() && (about.back() == '\n' || about.back() == ' '))
        about.pop_back();
    const std::string languages = formattext::LsdLanguages(LsdLanguageName(file_.SourceLanguage()),
                                                           LsdLanguageName(file_.TargetLanguage()));
    if (!about.empty()) about.push_back('\n');
    properties_.about = about + languages;
    return true;
}

bool LsdSource::OpenFiles() {
    SourceFailure failure;
    if (!file_.Open(path_, failure)) {
        if (failure.problem == SourceFailure::Problem::None) failure.step = OpenStep();
        return Fail(std::move(failure));
    }
    Track(path_, file_.Identity());
    progress_->fileSize.store(file_.Identity().size, std::memory_order_relaxed);
    if (!propertiesRead_) {
        if (!ReadProperties()) return false;
        propertiesRead_ = true;
    }
    cards_ = std::make_unique<Cards>(file_, path_, *progress_);
    cards_->SetValueLimit(valueLimit_);
    reader_ = std::make_unique<DslCardReader>(*cards_);
    pending_ = ended_ = false;
    return true;
}

bool LsdSource::CloseFiles() {
    reader_.reset();
    cards_.reset();
    std::string reason;
    if (!file_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, reason);
    return true;
}

bool LsdSource::NoEntryLeft() {
    if (pending_) return false;
    if (ended_ || reader_ == nullptr) return true;
    reader_->SetBodiesWanted(pass_ != Pass::Words);
    cards_->SetArticlesWanted(pass_ != Pass::Words);
    DslProblem problem;
    for (;;) {
        const DslCardReader::Step step = reader_->Next(entry_, problem);
        if (cards_->Failed()) {
            ended_ = true;
            Fail(cards_->Failure());
            return true;
        }
        if (step == DslCardReader::Step::End) {
            ended_ = true;
            return true;
        }
        // What a DSL reader tells its author (a headword that is all unsorted part) was told
        // when the dictionary was compiled by Lingvo.
        if (step == DslCardReader::Step::Entry) break;
    }
    pending_ = true;
    return false;
}

bool LsdSource::ReadEntry() {
    pending_ = false;
    word_ = std::move(entry_.word);
    definition_ = std::move(entry_.definition);
    return true;
}

}  // namespace tolvek
