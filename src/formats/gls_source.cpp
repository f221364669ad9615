/*
 * Reads a glossary line by line and gives one entry for each headword. Opening the file resets the
 * reading state and calls Refill, which passes over headers and blank lines, queues the words of
 * the next headword line and keeps its definition line. ReadEntry takes one word at a time and
 * refills after the last, so an empty queue after a successful refill means the end of the file.
 */
#include "formats/gls_source.h"

#include <algorithm>

#include "formats/html_media.h"
#include "formats/markup_plain.h"

namespace tolvek {
namespace {

// The result is a view into `text`, empty when there are only blanks. For "  ab " the start is 2
// and the last letter is at 3, so 3 + 1 - 2 = 2 characters remain.
std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

}  // namespace

GlsSource::GlsSource(std::string utf8Path, TextDecoding decoding)
    : path_(std::move(utf8Path)), decoding_(decoding) {}

SourceDescription GlsSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Gls;
    // The decoder is made with the first line; until then the chosen encoding is reported, with
    // code page 0.
    d.encoding = decoder_ ? decoder_->Encoding() : decoding_.encoding;
    d.codePage = decoder_ ? decoder_->CodePage() : 0;
    if (d.encoding == SourceEncoding::Utf8) d.utf8TextPath = path_;
    return d;
}

bool GlsSource::OpenFiles() {
    std::string reason;
    if (!stream_.Open(path_, reason, progress_.get()))
        return Fail(OpenStep(), path_, std::move(reason));
    Track(path_, stream_.Identity());
    queue_.clear();
    firstLine_ = true;
    properties_ = {};
    // The first entry is read ahead here, so that NoEntryLeft can answer before any ReadEntry.
    return Refill();
}

bool GlsSource::CloseFiles() {
    std::string reason;
    if (!stream_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, std::move(reason));
    return true;
}

bool GlsSource::NextLine(std::string& line) {
    line.clear();
    if (stream_.AtEnd()) {
        if (stream_.Failed()) Fail(SourceFailure::Step::Read, path_, stream_.Reason());
        return false;
    }
    std::string raw;
    stream_.ReadUntil('\n', raw);
    if (stream_.Failed()) {
        Fail(SourceFailure::Step::Read, path_, stream_.Reason());
        return false;
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (firstLine_) {
        firstLine_ = false;
        // The mark changes a copy, so `decoding_` keeps the user's choice for the next opening.
        TextDecoding decoding = decoding_;
        // A byte-order mark says UTF-8 whatever was chosen.
        const std::size_t unmarked = WithoutUtf8Mark(raw).size();
        if (unmarked != raw.size()) {
            decoding.encoding = SourceEncoding::Utf8;
            raw.erase(0, raw.size() - unmarked);
        }
        // A decoder left from an earlier opening serves again if its encoding is still the right
        // one.
        if (!decoder_ || decoder_->Encoding() != decoding.encoding)
            decoder_ = std::make_unique<TextDecoder>(decoding);
    }
    decoder_->AppendWhole(raw, line);
    return true;
}

void GlsSource::Header(const std::string& line) {
    // Needs a line of at least three characters; Refill calls it only after matching "###".
    const std::string_view text = std::string_view(line).substr(3);
    // The first colon divides, so "### Author: A: B" gives the value "A: B".
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = Trimmed(text.substr(0, colon));
    const std::string value(Trimmed(text.substr(colon + 1)));
    if (name == "Glossary title")
        properties_.fullName = value;
    else if (name == "Author")
        properties_.author = value;
    else if (name == "Description")
        properties_.about = value;
}

bool GlsSource::Refill() {
    // The headword line: the first that is neither empty nor a header.
    while (true) {
        // The end of the file is a success with the queue left empty; only a read failure gives
        // false.
        if (!NextLine(line_)) return !Failed();
        if (line_.starts_with("###")) {
            Header(line_);
            continue;
        }
        if (!Trimmed(line_).empty()) break;
    }
    std::string_view words = line_;
    while (!words.empty()) {
        const std::size_t bar = words.find('|');
        std::string word;
        AppendWordOnOneLine(Trimmed(words.substr(0, bar)), word);
        // A word named twice on its line is one entry.
        if (!word.empty() && std::find(queue_.begin(), queue_.end(), word) == queue_.end())
            queue_.push_back(std::move(word));
        if (bar == std::string_view::npos) break;
        words.remove_prefix(bar + 1);
    }
    // At the end of the file NextLine has cleared the line, so the last headwords stay, with an
    // empty definition.
    if (!NextLine(definitionLine_) && Failed()) return false;
    // A line of bars alone, such as "|", names no word: its definition line is passed over too.
    if (queue_.empty()) return Refill();
    return true;
}

bool GlsSource::ReadEntry() {
    // Takes the front unchecked, so the queue must not be empty.
    word_ = std::move(queue_.front());
    queue_.pop_front();
    if (pass_ != Pass::Words) {
        std::string withMedia;
        AppendHtmlWithMedia(definitionLine_, withMedia);
        AppendHtmlOnOneLine(withMedia, definition_);
    }
    // Refill overwrites `definitionLine_`, so it must wait until the last alternate has used it.
    return queue_.empty() ? Refill() : true;
}

}  // namespace tolvek
