#include "formats/bgl_source.h"

#include <algorithm>
#include <vector>

#include "formats/bgl_tables.h"
#include "formats/text_decoder.h"

namespace tolvek {
namespace {

bool IsEntry(int type) {
    return type == 1 || type == 7 || type == 10 || type == 11 || type == 13;
}

std::uint64_t Be(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
    return n;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
        text.pop_back();
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

// What the records before the first entry say.
struct BglSource::Info {
    int defaultCharset = 0, sourceCharset = 0, targetCharset = 0;
    int sourceLanguage = -1, targetLanguage = -1;
    bool utf8 = false;
    std::string title, author, email, description;
    std::string wideTitle, wideAuthor;  // UTF-8 already
};

BglSource::BglSource(std::string utf8Path) : path_(std::move(utf8Path)) {}
BglSource::~BglSource() = default;

SourceDescription BglSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Bgl;
    d.encodingFixed = true;
    if (text_ && text_->Encodings().target != 0) {
        d.encoding = SourceEncoding::Ansi;
        d.codePage = text_->Encodings().target;
    }
    return d;
}

void BglSource::CutShort(const BglRecord& record) {
    SourceNotice notice;
    notice.kind = NoticeKind::BglEntryCutShort;
    notice.path = path_;
    notice.offset = record.offset;
    Notice(std::move(notice));
}

bool BglSource::OpenFiles() {
    SourceFailure failure;
    if (!stream_.Open(path_, failure, progress_.get())) {
        if (failure.problem == SourceFailure::Problem::None) failure.step = OpenStep();
        return Fail(std::move(failure));
    }
    Track(path_, stream_.Identity());
    queue_.clear();
    if (!infoRead_) {
        if (!ReadInfo()) return false;
        infoRead_ = true;
        // The entries are read from the start again.
        std::string reason;
        stream_.Close(reason);
        if (!stream_.Open(path_, failure, progress_.get())) return Fail(std::move(failure));
    }
    return Refill();
}

bool BglSource::CloseFiles() {
    std::string reason;
    if (!stream_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, reason);
    return true;
}

bool BglSource::ReadInfo() {
    Info info;
    BglRecord record;
    SourceFailure failure;
    while (true) {
        const BglStream::Step step = stream_.Next(record, failure);
        if (step == BglStream::Step::Failed) return Fail(std::move(failure));
        if (step == BglStream::Step::End || IsEntry(record.type)) break;
        const std::string_view d = record.data;
        if (record.type == 0 && d.size() >= 2 && d[0] == 8) {
            info.defaultCharset = static_cast<unsigned char>(d[1]);
        } else if (record.type == 3 && d.size() > 2) {
            const auto code = static_cast<unsigned>(Be(d, 0, 2));
            const std::string_view value = std::string_view(d).substr(2);
            switch (code) {
                case 0x01:
                    info.title.assign(value);
                    break;
                case 0x02:
                    info.author.assign(value);
                    break;
                case 0x03:
                    info.email.assign(value);
                    break;
                case 0x09:
                    info.description.assign(value);
                    break;
                case 0x07:
                    info.sourceLanguage =
                        static_cast<int>(Be(value, 0, std::min<std::size_t>(4, value.size())));
                    break;
                case 0x08:
                    info.targetLanguage =
                        static_cast<int>(Be(value, 0, std::min<std::size_t>(4, value.size())));
                    break;
                case 0x11:
                    info.utf8 =
                        (Be(value, 0, std::min<std::size_t>(4, value.size())) & 0x8000) != 0;
                    break;
                case 0x1A:
                    info.sourceCharset = static_cast<unsigned char>(value[0]);
                    break;
                case 0x1B:
                    info.targetCharset = static_cast<unsigned char>(value[0]);
                    break;
                case 0x30:
                case 0x31:
                    // Flags, a count of UTF-16 units, two zero bytes, then the text.
                    if (value.size() > 8 && value[0] == 0 && value[1] == 1)
                        (code == 0x30 ? info.wideTitle : info.wideAuthor) =
                            DecodeUtf16Le(value.substr(8));
                    break;
                default:
                    break;
            }
        }
    }
    const int fallback =
        BglCharsetCodePage(info.defaultCharset) ? BglCharsetCodePage(info.defaultCharset) : 1252;
    const auto pick = [&](int charset, int language) {
        if (info.utf8) return 0;
        if (BglCharsetCodePage(charset)) return BglCharsetCodePage(charset);
        if (BglLanguageCodePage(language)) return BglLanguageCodePage(language);
        return fallback;
    };
    BglEncodings encodings;
    encodings.source = pick(info.sourceCharset, info.sourceLanguage);
    encodings.target = pick(info.targetCharset, info.targetLanguage);
    text_ = std::make_unique<BglText>(encodings);
    const auto property = [&](const std::string& bytes) {
        return Trimmed(text_->Decode(bytes, encodings.target));
    };
    properties_.fullName = !info.wideTitle.empty() ? Trimmed(info.wideTitle) : property(info.title);
    properties_.author =
        !info.wideAuthor.empty() ? Trimmed(info.wideAuthor) : property(info.author);
    const std::string email = property(info.email);
    if (!email.empty()) {
        if (!properties_.author.empty()) properties_.author.push_back(' ');
        properties_.author.append("<").append(email).append(">");
    }
    std::string about = property(info.description);
    std::erase(about, '\r');
    properties_.about = std::move(about);
    return true;
}

bool BglSource::ParseEntry(const BglRecord& record) {
    const std::string_view d = record.data;
    std::vector<std::string_view> words;
    std::string_view definition;
    std::size_t at = 0;
    const auto fits = [&](std::size_t n) { return n <= d.size() && at <= d.size() - n; };
    const auto cut = [&] {
        CutShort(record);
        return false;
    };
    if (record.type == 11) {
        if (!fits(5)) return cut();
        const std::uint64_t wordSize = Be(d, at, 5);
        at += 5;
        if (!fits(wordSize)) return cut();
        words.push_back(d.substr(at, wordSize));
        at += wordSize;
        if (!fits(4)) return cut();
        const std::uint64_t alternates = Be(d, at, 4);
        at += 4;
        for (std::uint64_t k = 0; k < alternates; ++k) {
            if (!fits(4)) return cut();
            const std::uint64_t size = Be(d, at, 4);
            at += 4;
            if (size == 0) break;
            if (!fits(size)) return cut();
            words.push_back(d.substr(at, size));
            at += size;
        }
        if (!fits(4)) return cut();
        const std::uint64_t size = Be(d, at, 4);
        at += 4;
        if (!fits(size)) return cut();
        definition = d.substr(at, size);
    } else {
        if (!fits(1)) return cut();
        const std::size_t wordSize = static_cast<unsigned char>(d[at++]);
        if (!fits(wordSize)) return cut();
        words.push_back(d.substr(at, wordSize));
        at += wordSize;
        if (!fits(2)) return cut();
        const std::size_t size = static_cast<std::size_t>(Be(d, at, 2));
        at += 2;
        if (!fits(size)) return cut();
        definition = d.substr(at, size);
        at += size;
        while (at < d.size()) {
            const std::size_t altSize = static_cast<unsigned char>(d[at++]);
            if (!fits(altSize)) return cut();
            words.push_back(d.substr(at, altSize));
            at += altSize;
        }
    }
    std::vector<std::string> headwords;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string word = text_->Headword(words[k], k > 0);
        if (word.empty()) continue;
        if (std::find(headwords.begin(), headwords.end(), word) != headwords.end()) continue;
        headwords.push_back(std::move(word));
    }
    if (headwords.empty()) return false;
    for (auto& word : headwords)
        queue_.push_back(std::move(word));
    rawDefinition_ = definition;
    definitionReady_ = false;
    return true;
}

bool BglSource::Refill() {
    BglRecord record;
    SourceFailure failure;
    while (queue_.empty()) {
        const BglStream::Step step = stream_.Next(record, failure);
        if (step == BglStream::Step::Failed) return Fail(std::move(failure));
        if (step == BglStream::Step::End) return true;
        if (IsEntry(record.type)) ParseEntry(record);
    }
    return true;
}

bool BglSource::ReadEntry() {
    word_ = std::move(queue_.front());
    if (pass_ != Pass::Words) {
        if (!definitionReady_) {
            recordDefinition_.clear();
            text_->AppendDefinition(rawDefinition_, recordDefinition_);
            definitionReady_ = true;
        }
        // The record's last headword takes its definition; the others get a copy.
        if (queue_.size() == 1)
            definition_.swap(recordDefinition_);
        else
            definition_ = recordDefinition_;
    }
    queue_.pop_front();
    return queue_.empty() ? Refill() : true;
}

}  // namespace tolvek
