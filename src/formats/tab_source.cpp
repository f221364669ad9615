#include "formats/tab_source.h"

#include "formats/markup_plain.h"

namespace tolvek {
namespace {

// The escapes of StarDict's tab files; any other backslash stays as it is.
void Unescape(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
}

}  // namespace

TabSource::TabSource(std::string utf8Path, TextDecoding decoding)
    : path_(std::move(utf8Path)), decoding_(decoding) {}

SourceDescription TabSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Tab;
    d.encoding = decoder_ ? decoder_->Encoding() : decoding_.encoding;
    d.codePage = decoder_ ? decoder_->CodePage() : 0;
    if (d.encoding == SourceEncoding::Utf8) d.utf8TextPath = path_;
    return d;
}

bool TabSource::OpenFiles() {
    std::string reason;
    if (!stream_.Open(path_, reason, progress_.get()))
        return Fail(OpenStep(), path_, std::move(reason));
    Track(path_, stream_.Identity());
    havePending_ = false;
    lineNumber_ = 0;
    // A byte-order mark says UTF-8 whatever was chosen.
    TextDecoding decoding = decoding_;
    line_.clear();
    if (!stream_.ReadUntil('\n', line_) && stream_.Failed())
        return Fail(SourceFailure::Step::Read, path_, stream_.Reason());
    const std::size_t unmarked = WithoutUtf8Mark(line_).size();
    if (unmarked != line_.size()) {
        decoding.encoding = SourceEncoding::Utf8;
        line_.erase(0, line_.size() - unmarked);
    }
    if (!decoder_ || decoder_->Encoding() != decoding.encoding)
        decoder_ = std::make_unique<TextDecoder>(decoding);
    lineNumber_ = 1;
    havePending_ = !(line_.empty() && stream_.AtEnd());
    if (havePending_ && (line_.empty() || line_ == "\r")) havePending_ = SkipEmptyLines();
    return !Failed();
}

bool TabSource::CloseFiles() {
    std::string reason;
    if (!stream_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, std::move(reason));
    return true;
}

bool TabSource::SkipEmptyLines() {
    for (;;) {
        line_.clear();
        if (stream_.AtEnd()) {
            if (stream_.Failed()) Fail(SourceFailure::Step::Read, path_, stream_.Reason());
            return false;
        }
        stream_.ReadUntil('\n', line_);
        if (stream_.Failed()) {
            Fail(SourceFailure::Step::Read, path_, stream_.Reason());
            return false;
        }
        ++lineNumber_;
        if (!line_.empty() && line_ != "\r") return true;
    }
}

bool TabSource::NoEntryLeft() {
    return !havePending_;
}

bool TabSource::ReadEntry() {
    std::string_view line = line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    const std::string_view word = line.substr(0, tab);
    std::string decoded;
    decoder_->AppendWhole(word, decoded);
    AppendWordOnOneLine(decoded, word_);
    if (tab == std::string_view::npos) {
        // Without a TAB the whole line is the word: most likely blanks stand in its place.
        SourceNotice notice;
        notice.kind = NoticeKind::TabLineWithoutTab;
        notice.path = path_;
        notice.line = lineNumber_;
        notice.column = 1;
        notice.quote = NoticeQuote(decoded);
        Notice(std::move(notice));
    }
    if (pass_ != Pass::Words && tab != std::string_view::npos) {
        decoded.clear();
        decoder_->AppendWhole(line.substr(tab + 1), decoded);
        unescaped_.clear();
        Unescape(decoded, unescaped_);
        AppendPlainTextAsHtml(WithoutTrailingLineEnds(unescaped_), definition_);
    }
    havePending_ = SkipEmptyLines();
    return true;  // a failure reading on fails the next entry, not this one
}

}  // namespace tolvek
