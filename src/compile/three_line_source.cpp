#include "compile/three_line_source.h"

namespace tolvek {

ThreeLineSource::ThreeLineSource(const CompileRequest& request)
    : path_(request.sourcePath), encoding_(request.encoding), codePage_(request.codePage) {}

ThreeLineSource::~ThreeLineSource() = default;

bool ThreeLineSource::Open() {
    return reader_.Open(path_, encoding_, codePage_);
}

void ThreeLineSource::BeginPass(Pass pass, long long maxEntries) {
    prefetcher_.reset();
    left_ = maxEntries;
    if (pass == Pass::Media) return;
    prefetcher_ = std::make_unique<EntryPrefetcher>(reader_,
                                                    pass == Pass::Words
                                                        ? EntryPrefetcher::Lines::Word
                                                        : EntryPrefetcher::Lines::WordAndDefinition,
                                                    maxEntries);
}

EntrySource::Fetch ThreeLineSource::Next(std::string_view& word, std::string_view& definition) {
    if (prefetcher_) return prefetcher_->Next(word, definition);
    // The media pass needs only the definitions.
    if (reader_.AtEnd() || left_ == 0) return Fetch::End;
    reader_.SkipLine();
    reader_.ReadLine(definition_);
    reader_.SkipLine();
    if (reader_.Failed()) return Fetch::Failed;
    --left_;
    word = {};
    definition = definition_;
    return Fetch::Entry;
}

void ThreeLineSource::EndPass() {
    const std::unique_ptr<EntryPrefetcher> prefetcher = std::move(prefetcher_);
    if (prefetcher) prefetcher->Finish();
}

const SourceFailure& ThreeLineSource::Failure() const {
    failure_ = {};
    failure_.step = reader_.FailedStep();
    failure_.path = reader_.Path();
    failure_.reason = reader_.ErrorReason();
    return failure_;
}

SourceDescription ThreeLineSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::ThreeLine;
    d.encoding = reader_.Encoding();
    d.codePage = codePage_;
    return d;
}

}  // namespace tolvek
