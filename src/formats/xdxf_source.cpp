#include "formats/xdxf_source.h"

namespace tolvek {

SourceDescription XdxfSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Xdxf;
    d.encodingFixed = true;
    if (!utf16_) d.utf8TextPath = Path();
    return d;
}

bool XdxfSource::StartReading(MarkupByteSource& bytes, std::string_view head) {
    utf16_ = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
    reader_ = std::make_unique<XdxfReader>(bytes);
    const XdxfInfo& info = reader_->ReadInfo();
    properties_ = {};
    properties_.fullName = info.fullName.empty() ? info.title : info.fullName;
    properties_.author = info.authors;
    properties_.about = info.description;
    return true;
}

StreamedSource::Got XdxfSource::Advance(std::string& word, std::string& definition,
                                        SourceNotice& notice) {
    XdxfEntry entry;
    XdxfProblem problem;
    switch (reader_->Next(entry, problem)) {
        case XdxfReader::Step::Entry:
            word = std::move(entry.word);
            definition = std::move(entry.definition);
            return Got::Entry;
        case XdxfReader::Step::Problem:
            if (problem.fatal) {
                SourceFailure failure;
                failure.problem = SourceFailure::Problem::Malformed;
                failure.path = Path();
                failure.line = problem.line;
                failure.offset = static_cast<std::int64_t>(problem.offset);
                failure.detail = std::move(problem.text);
                Fail(std::move(failure));
                return Got::Failed;
            }
            // The one problem the reader goes past.
            notice.kind = NoticeKind::XdxfArticleWithoutKey;
            notice.path = Path();
            notice.line = problem.line;
            notice.offset = static_cast<std::int64_t>(problem.offset);
            return Got::Notice;
        case XdxfReader::Step::End:
            break;
    }
    return Got::End;
}

}  // namespace tolvek
