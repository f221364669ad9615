#include "formats/dsl_source.h"

#include <algorithm>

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
    lines_->ExpectLongest(longestLine_);
    lines_->ExpectInput(static_cast<std::uint64_t>(std::max<std::int64_t>(progress_->fileSize, 0)));
    lines_->GiveRoom(std::move(spareRoom_));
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
    reader_->SetHeadersRequired(true);
    // The first reading's findings are the ones kept.
    reader_->SetChecksWanted(!Reopening());
    reader_->SetLinksChecked(!Reopening());
    if (!abbreviations_.Empty()) reader_->SetAbbreviations(&abbreviations_);
    properties_.fullName = reader_->ReadHeaders().name;
    return true;
}

void DslSource::StopReading() {
    if (lines_) longestLine_ = std::max(longestLine_, lines_->LongestLine());
    if (reader_) spareRoom_ = reader_->TakeSpareRoom();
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
        case K::BackslashAtLineEnd:
            return NoticeKind::DslBackslashAtLineEnd;
        case K::UnknownDirective:
            break;
        case K::TagNotClosed:
            return NoticeKind::DslTagNotClosed;
        case K::CloseWithoutOpen:
            return NoticeKind::DslCloseWithoutOpen;
        case K::UnknownTag:
            return NoticeKind::DslUnknownTag;
        case K::UnknownColour:
            return NoticeKind::DslUnknownColour;
        case K::TagOutOfPlace:
            return NoticeKind::DslTagOutOfPlace;
        case K::TagRepeated:
            return NoticeKind::DslTagRepeated;
        case K::MalformedTag:
            return NoticeKind::DslMalformedTag;
        case K::BadTagAttribute:
            return NoticeKind::DslBadTagAttribute;
        case K::UnknownTagLanguage:
            return NoticeKind::DslUnknownTagLanguage;
        case K::OptionalNotClosed:
            return NoticeKind::DslOptionalNotClosed;
        case K::UnsortedNotClosed:
            return NoticeKind::DslUnsortedNotClosed;
        case K::OptionalNotOpened:
            return NoticeKind::DslOptionalNotOpened;
        case K::UnsortedNotOpened:
            return NoticeKind::DslUnsortedNotOpened;
        case K::OptionalReopened:
            return NoticeKind::DslOptionalReopened;
        case K::UnsortedReopened:
            return NoticeKind::DslUnsortedReopened;
        case K::OnlyOptional:
            return NoticeKind::DslOnlyOptional;
        case K::TagInHeadword:
            return NoticeKind::DslTagInHeadword;
        case K::EmptyUnsorted:
            return NoticeKind::DslEmptyUnsorted;
        case K::HeadwordTooLong:
            return NoticeKind::DslHeadwordTooLong;
        case K::HeadwordTwiceInCard:
            return NoticeKind::DslHeadwordTwiceInCard;
        case K::HeadwordRepeated:
            return NoticeKind::DslHeadwordRepeated;
        case K::CommentNotOpened:
            return NoticeKind::DslCommentNotOpened;
        case K::WordTooLong:
            return NoticeKind::DslWordTooLong;
        case K::HashInLine:
            return NoticeKind::DslHashInLine;
        case K::DirectiveNotAtStart:
            return NoticeKind::DslDirectiveNotAtStart;
        case K::AtMisplaced:
            return NoticeKind::DslAtMisplaced;
        case K::SubcardEmpty:
            return NoticeKind::DslSubcardEmpty;
        case K::SubcardNotClosed:
            return NoticeKind::DslSubcardNotClosed;
        case K::SubheadingEmpty:
            return NoticeKind::DslSubheadingEmpty;
        case K::TildeWithoutText:
            return NoticeKind::DslTildeWithoutText;
        case K::DirectiveMissing:
            return NoticeKind::DslDirectiveMissing;
        case K::NameTooLong:
            return NoticeKind::DslNameTooLong;
        case K::DirectiveValueEmpty:
            return NoticeKind::DslDirectiveValueEmpty;
        case K::ValueNotQuoted:
            return NoticeKind::DslValueNotQuoted;
        case K::DirectiveEmpty:
            return NoticeKind::DslDirectiveEmpty;
        case K::DirectiveMalformed:
            return NoticeKind::DslDirectiveMalformed;
        case K::DirectiveRepeated:
            return NoticeKind::DslDirectiveRepeated;
    }
    return NoticeKind::DslUnknownDirective;
}

// As the format's compiler has it: a warning for what it takes, an error for what it refuses
// (it drops the card, or stops). An include that is not read stays a warning: it is also the
// file outside the dictionary's folder that this import declines and the compiler reads.
NoticeSeverity NoticeSeverityOf(DslProblem::Kind kind) {
    using K = DslProblem::Kind;
    switch (kind) {
        case K::IncludeMissing:
        case K::TagInHeadword:
        case K::EmptyUnsorted:
        case K::HeadwordRepeated:
        case K::BackslashAtLineEnd:
        case K::DirectiveRepeated:
        case K::BadBytes:
        case K::SuspendedReference:
            return NoticeSeverity::Warning;
        default:
            return NoticeSeverity::Error;
    }
}

}  // namespace

StreamedSource::Got DslSource::Took(DslCardReader::Step step, DslEntry& entry,
                                    const DslProblem& problem, std::string& word,
                                    std::string& definition, SourceNotice& notice) {
    switch (step) {
        case DslCardReader::Step::Entry:
            // Swapped, not moved: the entry keeps the room of the last for the next.
            word.swap(entry.word);
            definition.swap(entry.definition);
            return Got::Entry;
        case DslCardReader::Step::Problem:
            notice.kind = NoticeKindOf(problem.kind);
            notice.severity = NoticeSeverityOf(problem.kind);
            notice.path = problem.file.empty() ? Path() : problem.file;
            notice.line = problem.line;
            notice.column = problem.column;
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
    DslEntry& entry = entry_;
    DslProblem problem;
    // The words pass stores no definition: writing the bodies' markup as HTML was half its
    // time. Whatever the reader tells of a card, it tells without them.
    reader_->SetBodiesWanted(pass_ != Pass::Words);
    const DslCardReader::Step step = reader_->Next(entry, problem);
    return Took(step, entry, problem, word, definition, notice);
}

}  // namespace tolvek
