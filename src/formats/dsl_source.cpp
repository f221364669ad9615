#include "formats/dsl_source.h"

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
    reader_ = std::make_unique<DslCardReader>(*lines_);
    badReported_ = held_ = false;
    properties_ = {};
    properties_.fullName = reader_->ReadHeaders().name;
    return true;
}

void DslSource::StopReading() {
    reader_.reset();
    lines_.reset();
}

StreamedSource::Got DslSource::Took(DslCardReader::Step step, DslEntry& entry,
                                    const DslProblem& problem, std::string& word,
                                    std::string& definition, SourceNotice& notice) {
    switch (step) {
        case DslCardReader::Step::Entry:
            word = std::move(entry.word);
            definition = std::move(entry.definition);
            return Got::Entry;
        case DslCardReader::Step::Problem:
            notice.kind = problem.kind;
            notice.path = Path();
            notice.line = problem.line;
            notice.column = 1;
            notice.quote = problem.quote;
            notice.value = problem.atEnd ? 1 : 0;
            return Got::Notice;
        case DslCardReader::Step::End:
            break;
    }
    return Got::End;
}

StreamedSource::Got DslSource::Advance(std::string& word, std::string& definition,
                                       SourceNotice& notice) {
    if (held_) {
        held_ = false;
        return Took(heldStep_, heldEntry_, heldProblem_, word, definition, notice);
    }
    DslEntry entry;
    DslProblem problem;
    const DslCardReader::Step step = reader_->Next(entry, problem);
    // The first bad byte is reported where it was met; the others are replaced alike.
    const std::uint64_t bad = lines_->decoder().firstBadOffset();
    if (bad != DslTextDecoder::kNone && !badReported_) {
        badReported_ = true;
        notice.kind = NoticeKind::BadBytes;
        notice.path = Path();
        notice.offset = static_cast<std::int64_t>(bad);
        held_ = true;
        heldStep_ = step;
        heldEntry_ = std::move(entry);
        heldProblem_ = std::move(problem);
        return Got::Notice;
    }
    return Took(step, entry, problem, word, definition, notice);
}

}  // namespace tolvek
