#include "formats/lsd_source.h"

#include "formats/format_texts.h"
#include "formats/lsd_cards.h"
#include "formats/lsd_cards_ahead.h"
#include "formats/lsd_languages.h"

namespace tolvek {

LsdSource::LsdSource(std::string utf8Path) : path_(std::move(utf8Path)) {}

LsdSource::~LsdSource() = default;

std::vector<std::string> LsdSource::CompanionFiles() const {
    if (abbreviationsPath_.empty()) return {};
    return {abbreviationsPath_};
}

void LsdSource::SetValueLimit(std::size_t bytes) {
    FormatSource::SetValueLimit(bytes);
    valueLimit_ = bytes;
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
    if (!OpenTracked(file_, path_)) return false;
    progress_->fileSize.store(file_.Identity().size, std::memory_order_relaxed);
    // The annotation and the abbreviations are read once: every reading gives the same.
    if (!propertiesRead_) {
        if (!ReadProperties()) return false;
        abbreviationsPath_ = ReadLsdAbbreviations(path_, abbreviations_);
        propertiesRead_ = true;
    }
    reader_.reset();
    ahead_.reset();
    cards_.reset();
    pending_ = ended_ = false;
    return true;
}

bool LsdSource::CloseFiles() {
    reader_.reset();
    ahead_.reset();
    cards_.reset();
    std::string reason;
    if (!file_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, reason);
    return true;
}

bool LsdSource::NoEntryLeft() {
    if (pending_) return false;
    if (ended_) return true;
    // The cards are made once the pass, and so what it needs of them, is known.
    if (reader_ == nullptr) {
        cards_ = std::make_unique<LsdCards>(file_, path_, progress_.get());
        cards_->SetValueLimit(valueLimit_);
        cards_->SetArticlesWanted(pass_ != Pass::Words);
        // Only the articles take long enough to be worth a thread.
        if (pass_ != Pass::Words) ahead_ = std::make_unique<LsdCardsAhead>(*cards_);
        reader_ = ahead_ ? std::make_unique<DslCardReader>(*ahead_)
                         : std::make_unique<DslCardReader>(*cards_);
        if (!abbreviations_.Empty()) reader_->SetAbbreviations(&abbreviations_);
        reader_->SetBodiesWanted(pass_ != Pass::Words);
        // Lingvo checked the cards when it compiled them, and what the checks would tell is not
        // kept (below): they are not made.
        reader_->SetChecksWanted(false);
    }
    DslProblem problem;
    for (;;) {
        const DslCardReader::Step step = reader_->Next(entry_, problem);
        if (ahead_ ? ahead_->Failed() : cards_->Failed()) {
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
