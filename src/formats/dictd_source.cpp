#include "formats/dictd_source.h"

#include "formats/dictd_article.h"
#include "formats/markup_plain.h"
#include "platform/upper_case.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr std::string_view kDatabasePrefixes[] = {"00-database-", "00database"};

// The name after 00-database- (or 00database): "short", "info", "utf8"; empty for a word.
std::string_view DatabaseEntry(std::string_view key) {
    for (const std::string_view prefix : kDatabasePrefixes)
        if (key.starts_with(prefix)) return key.substr(prefix.size());
    return {};
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string Normalised(std::string_view word);

// A property's article: the value, each line's indentation removed, after a first line that
// repeats the entry's name where dictfmt wrote one.
std::string PropertyValue(std::string_view article, std::string_view key) {
    const std::size_t firstEnd = article.find('\n');
    std::string_view rest = article;
    if (Normalised(Trimmed(article.substr(0, firstEnd))) == Normalised(key))
        rest =
            firstEnd == std::string_view::npos ? std::string_view{} : article.substr(firstEnd + 1);
    std::string value;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        value.append(line).push_back('\n');
    }
    return std::string(Trimmed(value));
}

bool IsPunctuation(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') &&
           !(c >= 'A' && c <= 'Z') && c != ' ';
}

// The run of sentence punctuation that ends `text` ("." of "ABRACADABRA.", empty for "C++").
std::string_view SentenceEnd(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0 && std::string_view(".,;:!?").find(text[start - 1]) != std::string_view::npos)
        --start;
    return text.substr(start);
}
// Whether `line` could be the word of `key` at all: a case changes a character's bytes at most
// threefold, so a line with more than that of what the key keeps is another text (an article
// of one long line, which would otherwise be normalised whole).
bool NoLongerThanAKeyOf(std::string_view line, std::string_view key) {
    std::size_t kept = 0;
    for (const char c : line)
        if (!IsPunctuation(c) && ++kept > 3 * key.size() + 16) return false;
    return true;
}

// dictd's key of a word: upper case, the punctuation dropped.
std::string Normalised(std::string_view word) {
    std::string kept;
    for (const char c : word)
        if (!IsPunctuation(c)) kept.push_back(c);
    return UpperCase(kept);
}

}  // namespace

bool DictdNumber(std::string_view digits, std::uint64_t& value) {
    value = 0;
    if (digits.empty() || digits.size() > 10) return false;
    for (const char c : digits) {
        int digit;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else
            return false;
        value = value * 64 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

std::string DictdHeadword(std::string_view key, std::string_view articleText) {
    const std::string_view line = Trimmed(articleText.substr(0, articleText.find('\n')));
    if (line.empty() || line == key) return std::string(key);
    // The sentence's punctuation after the word on its line ("ABRACADABRA.") and brackets
    // around it ("(Kot)") are the article's, not the word's: only what the key has there too
    // is kept. Within the word ("New-York", "Aargau /AG/") the written form is the word.
    const std::string_view keyEnd = SentenceEnd(key);
    std::string written(line.substr(0, line.size() - SentenceEnd(line).size()));
    written.append(keyEnd);
    for (const std::string_view pair : {"()", "[]"})
        if (written.size() >= 2 && written.front() == pair[0] && written.back() == pair[1] &&
            !key.starts_with(pair[0]))
            written = written.substr(1, written.size() - 2);
    if (!NoLongerThanAKeyOf(written, key) || Normalised(written) != Normalised(key))
        return std::string(key);
    return written;
}

DictdSource::DictdSource(const std::string& utf8Path, TextDecoding decoding)
    : path_(utf8Path), decoding_(decoding) {
    indexPath_ = DictionaryBase(kDictdFiles, path_) + ".index";
}

SourceDescription DictdSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Dictd;
    d.encodingFixed = utf8_;
    d.encoding = utf8_ ? SourceEncoding::Utf8 : decoding_.encoding;
    d.codePage = decoder_ ? decoder_->CodePage() : 0;
    if (d.encoding == SourceEncoding::Utf8) d.utf8TextPath = dictPath_;
    return d;
}

bool DictdSource::OpenFiles() {
    std::string reason;
    const std::vector<std::string> files = DictionaryFiles(kDictdFiles, path_);
    if (!files[0].empty()) indexPath_ = files[0];
    dictPath_ = files[1];
    if (dictPath_.empty()) {
        SourceFailure failure;
        failure.step = OpenStep();
        failure.problem = SourceFailure::Problem::CompanionMissing;
        failure.path = indexPath_;
        failure.detail = EndingsText(kDictdFiles[1]);
        return Fail(std::move(failure));
    }
    if (!index_.Open(indexPath_, reason, progress_.get()))
        return Fail(OpenStep(), indexPath_, std::move(reason));
    Track(indexPath_, index_.Identity());
    if (!OpenArticleFile(dict_, dictPath_)) return false;
    lineNumber_ = 0;
    if (!decoder_) {
        // The first opening reads the index once through for what the dictionary says of
        // itself, then starts again.
        if (!Survey()) return false;
        decoder_ = std::make_unique<TextDecoder>(utf8_ ? TextDecoding{SourceEncoding::Utf8, 0}
                                                       : decoding_);
        if (!index_.Close(reason)) return Fail(SourceFailure::Step::Close, indexPath_, reason);
        if (!index_.Open(indexPath_, reason, progress_.get()))
            return Fail(SourceFailure::Step::Reopen, indexPath_, std::move(reason));
        lineNumber_ = 0;
    }
    pending_ = NextLine();
    return !Failed();
}

bool DictdSource::Survey() {
    std::uint64_t shortAt = 0, shortSize = 0, infoAt = 0, infoSize = 0;
    bool haveShort = false, haveInfo = false;
    std::string shortKey, infoKey;
    for (;;) {
        line_.clear();
        if (index_.AtEnd()) break;
        index_.ReadUntil('\n', line_);
        ++lineNumber_;
        const std::string_view name = DatabaseEntry(line_);
        if (name.empty()) continue;
        const std::size_t tab1 = line_.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line_.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        std::size_t tab3 = line_.find('\t', tab2 + 1);
        std::uint64_t at = 0, size = 0;
        std::string_view sizeDigits = std::string_view(line_).substr(tab2 + 1, tab3 - tab2 - 1);
        if (!sizeDigits.empty() && sizeDigits.back() == '\r') sizeDigits.remove_suffix(1);
        if (!DictdNumber(std::string_view(line_).substr(tab1 + 1, tab2 - tab1 - 1), at) ||
            !DictdNumber(sizeDigits, size))
            continue;
        const std::string_view key = std::string_view(line_).substr(0, tab1);
        const std::string_view entry = DatabaseEntry(key);
        if (entry == "utf8") utf8_ = true;
        if (entry == "short") haveShort = true, shortAt = at, shortSize = size, shortKey = key;
        if (entry == "info") haveInfo = true, infoAt = at, infoSize = size, infoKey = key;
    }
    if (index_.Failed()) return Fail(SourceFailure::Step::Read, indexPath_, index_.Reason());
    TextDecoder decoder(utf8_ ? TextDecoding{SourceEncoding::Utf8, 0} : decoding_);
    std::string text, decoded;
    if (haveShort && ReadArticle(shortAt, shortSize, text)) {
        decoder.AppendWhole(text, decoded);
        properties_.fullName = PropertyValue(decoded, shortKey);
    }
    decoded.clear();
    if (haveInfo && ReadArticle(infoAt, infoSize, text)) {
        decoder.AppendWhole(text, decoded);
        properties_.about = PropertyValue(decoded, infoKey);
    }
    // A property that cannot be read is no failure of the dictionary's words.
    return true;
}

bool DictdSource::ReadArticle(std::uint64_t offset, std::uint64_t size, std::string& out) {
    if (size > UINT32_MAX) return false;
    return dict_.Read(offset, static_cast<std::uint32_t>(size), out) == ArticleFile::Result::Read;
}

bool DictdSource::CloseFiles() {
    std::string reason;
    bool closed = true;
    if (!index_.Close(reason)) closed = Fail(SourceFailure::Step::Close, indexPath_, reason);
    if (!dict_.Close(reason)) closed = Fail(SourceFailure::Step::Close, dictPath_, reason);
    return closed;
}

bool DictdSource::NextLine() {
    for (;;) {
        line_.clear();
        if (index_.AtEnd()) {
            if (index_.Failed()) Fail(SourceFailure::Step::Read, indexPath_, index_.Reason());
            return false;
        }
        index_.ReadUntil('\n', line_);
        if (index_.Failed()) {
            Fail(SourceFailure::Step::Read, indexPath_, index_.Reason());
            return false;
        }
        ++lineNumber_;
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        if (line_.empty()) continue;
        const std::size_t tab1 = line_.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line_.find('\t', tab1 + 1);
        const std::size_t tab3 = tab2 == std::string::npos ? tab2 : line_.find('\t', tab2 + 1);
        const std::string_view line = line_;
        if (tab2 == std::string::npos ||
            !DictdNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), offset_) ||
            !DictdNumber(line.substr(tab2 + 1, tab3 - tab2 - 1), size_)) {
            SourceFailure failure;
            failure.problem = SourceFailure::Problem::BadIndexLine;
            failure.path = indexPath_;
            failure.line = lineNumber_;
            Fail(std::move(failure));
            return false;
        }
        if (!DatabaseEntry(line.substr(0, tab1)).empty()) continue;
        key_.assign(line.substr(0, tab1));
        written_.clear();
        if (tab3 != std::string::npos) written_.assign(line.substr(tab3 + 1));
        return true;
    }
}

bool DictdSource::NoEntryLeft() {
    return !pending_;
}

bool DictdSource::ReadEntry() {
    std::string key;
    decoder_->AppendWhole(written_.empty() ? key_ : written_, key);
    word_ = key;  // until the article shows how it is written
    if (TooLongToStore(size_, indexPath_, -1, lineNumber_)) return false;
    word_.clear();
    SourceFailure failure;
    failure.path = dictPath_;
    std::string_view data;
    const ArticleFile::Result read =
        size_ > UINT32_MAX ? ArticleFile::Result::PastEnd
                           : dict_.Read(offset_, static_cast<std::uint32_t>(size_), data);
    if (read == ArticleFile::Result::PastEnd) {
        failure.problem = SourceFailure::Problem::ArticlePastEnd;
        failure.path = indexPath_;
        failure.line = lineNumber_;
        failure.value = static_cast<long long>(offset_ + size_);
        failure.offset = -1;
        failure.detail = dictPath_;
        return Fail(std::move(failure));
    }
    if (read == ArticleFile::Result::Failed) {
        if (dict_.BrokenChunk()) {
            failure.problem = SourceFailure::Problem::BrokenCompression;
            failure.offset = dict_.BrokenAt();
            failure.detail = dict_.Reason();
        } else {
            failure.reason = dict_.Reason();
        }
        return Fail(std::move(failure));
    }
    // Valid UTF-8 is its own decoding: a long article is not held once more for it.
    std::string_view text = data;
    if (decoder_->Encoding() != SourceEncoding::Utf8 || !IsValidUtf8(data)) {
        decoded_.clear();
        decoded_.reserve(data.size());
        decoder_->AppendWhole(data, decoded_);
        dict_.ForgetLongRead();
        text = decoded_;
    }
    AppendWordOnOneLine(written_.empty() ? DictdHeadword(key, text) : key, word_);
    if (pass_ != Pass::Words) {
        // Room at once, as a StarDict article gets it.
        definition_.reserve(text.size() + text.size() / 8 + 64);
        AppendDictdArticleAsHtml(WithoutTrailingLineEnds(text), headwords_, definition_);
    }
    dict_.ForgetLongRead();
    if (decoded_.capacity() > kKeptCapacity) std::string().swap(decoded_);
    pending_ = NextLine();
    return true;  // a bad next line fails the next entry, not this one
}

}  // namespace tolvek
