#include "formats/dsl_source.h"

#include "formats/dsl_texts.h"
#include "platform/ansi_code_page.h"

namespace tolvek {

SourceDescription DslSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Dsl;
    d.encodingFixed = found_.by != DslEncodingFound::By::Nothing;
    switch (found_.encoding) {
        case DslEncoding::Utf16Le:
            d.encodingName = "UTF-16 LE";
            break;
        case DslEncoding::Utf16Be:
            d.encodingName = "UTF-16 BE";
            break;
        case DslEncoding::Utf8:
            // The reader tells each bad place; the lines' check adds how they read in a
            // code page.
            d.utf8TextPath = Path();
            break;
        case DslEncoding::CodePage:
        case DslEncoding::Unstated:
            d.encoding = SourceEncoding::Ansi;
            d.codePage = found_.codePage;
            break;
    }
    return d;
}

bool DslSource::StartReading(MarkupByteSource& bytes, std::string_view head) {
    found_ = DetectDslEncoding(head);
    if (found_.encoding == DslEncoding::Unstated) {
        if (decoding_.encoding == SourceEncoding::Utf8) {
            found_.encoding = DslEncoding::Utf8;
        } else {
            found_.encoding = DslEncoding::CodePage;
            found_.codePage = NamedOrSystemAnsiCodePage(decoding_.codePage);
        }
    }
    lines_ = std::make_unique<DslDecodedLines>(bytes, found_, found_.codePage);
    const int unstatedCodePage = decoding_.encoding == SourceEncoding::Utf8
                                     ? 0
                                     : NamedOrSystemAnsiCodePage(decoding_.codePage);
    // The companions are read once: every reading gives the same entries.
    if (!companionsRead_) {
        companionsRead_ = true;
        ReadDslAbbreviations(Path(), unstatedCodePage, abbreviations_);
        properties_.about = ReadDslAnnotation(Path(), unstatedCodePage);
    }
    includes_ = std::make_unique<DslIncludedFiles>(Path(), unstatedCodePage);
    reader_ = std::make_unique<DslCardReader>(*lines_);
    reader_->SetIncludes(includes_.get());
    if (!abbreviations_.Empty()) reader_->SetAbbreviations(&abbreviations_);
    // Only the first reading's notices are told: a later one need not check again.
    reader_->SetLinksChecked(!Reopening());
    properties_.fullName = reader_->ReadHeaders().name;
    return true;
}

void DslSource::StopReading() {
    reader_.reset();
    includes_.reset();
    lines_.reset();
}

namespace {

// The kind a finding of the DSL reader goes by, for its count and its id.
NoticeKind NoticeKindOf(DslProblem::Kind kind) {
    using K = DslProblem::Kind;
    switch (kind) {
        case K::BodyWithoutHeadword:
            return NoticeKind::DslBodyWithoutHeadword;
        case K::HeadwordWithoutBody:
            return NoticeKind::DslHeadwordWithoutBody;
        case K::NothingToFind:
            return NoticeKind::DslNothingToFind;
        case K::CommentNotClosed:
            return NoticeKind::DslCommentNotClosed;
        case K::BlankLineInCard:
            return NoticeKind::DslBlankLineInCard;
        case K::IncludeMissing:
            return NoticeKind::DslIncludeMissing;
        case K::IncludeRecursive:
            return NoticeKind::DslIncludeRecursive;
        case K::IncludeRepeated:
            return NoticeKind::DslIncludeRepeated;
        case K::UnknownCodePage:
            return NoticeKind::DslUnknownCodePage;
        case K::UnknownLanguage:
            return NoticeKind::DslUnknownLanguage;
        case K::BadBytes:
            return NoticeKind::BadBytes;
        case K::SuspendedReference:
            return NoticeKind::DslSuspendedReference;
        case K::UnknownDirective:
            break;
    }
    return NoticeKind::DslUnknownDirective;
}

}  // namespace

StreamedSource::Got DslSource::Took(DslCardReader::Step step, DslEntry& entry,
                                    const DslProblem& problem, std::string& word,
                                    std::string& definition, SourceNotice& notice) {
    switch (step) {
        case DslCardReader::Step::Entry:
            word = std::move(entry.word);
            definition = std::move(entry.definition);
            return Got::Entry;
        case DslCardReader::Step::Problem:
            notice.kind = NoticeKindOf(problem.kind);
            notice.path = problem.file.empty() ? Path() : problem.file;
            notice.line = problem.line;
            notice.column = problem.line == 0 ? 0 : problem.column > 0 ? problem.column : 1;
            notice.text = problem.text;
            notice.count = problem.count;
            return Got::Notice;
        case DslCardReader::Step::End:
            break;
    }
    return Got::End;
}

StreamedSource::Got DslSource::Advance(std::string& word, std::string& definition,
                                       SourceNotice& notice) {
    DslEntry entry;
    DslProblem problem;
    // The words pass stores no definition: writing the bodies' markup as HTML was half its
    // time. Whatever the reader tells of a card, it tells without them.
    reader_->SetBodiesWanted(pass_ != Pass::Words);
    const DslCardReader::Step step = reader_->Next(entry, problem);
    return Took(step, entry, problem, word, definition, notice);
}

}  // namespace tolvek
