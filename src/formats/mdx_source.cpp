/*
 * Reads an MDX dictionary entry by entry, turning each key into a one-line word and each record
 * into one-line HTML. OpenFiles reads the first key ahead, and ReadEntry then takes the waiting
 * key and reads another, since a record's end is known only from the key after it. A record passes
 * through RecordText, which decodes it and follows links, then through the style sheet, the media
 * step and the flattening to one line. Links need a lookup by key, so the first one met makes
 * BuildPlaces walk the keys with a cursor of its own. Problems with links are queued as notices
 * and the entry is kept, while failed reads end the reading.
 */
#include "formats/mdx_source.h"

#include "formats/key_hash.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/html_media.h"
#include "formats/markup_plain.h"
#include "formats/text_decoder.h"
#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr std::string_view kLink = "@@@LINK=";
// A chain of links longer than this is a loop.
constexpr int kMaxLinks = 8;

// Whether an article may name a picture or a sound ("src", "SRC" or "sound:" in it); most name
// none and are copied as they are. Sixteen places are tried at a time for the first three bytes:
// 's' and 'S' are too common in text to look for one by one.
bool HasMedia(std::string_view html) {
    // Settles a candidate in full: three bytes are enough for "src" and "SRC", but "sou" also
    // begins "soup" and "source".
    const auto at = [&](std::size_t i) {
        const std::string_view rest = html.substr(i);
        return rest.starts_with("src") || rest.starts_with("SRC") || rest.starts_with("sound:");
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // The load at p + 2 reaches byte i + 17, hence the 18. Matches across a step are not lost: in
    // 40 bytes the steps start at 0 and 16, and a "src" at 31 is seen by the second one, whose
    // loads reach byte 33. The plain loop then takes the places from 32 on.
    for (; i + 18 <= html.size(); i += 16) {
        const char* p = html.data() + i;
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
        const __m128i lower =
            _mm_and_si128(is(v0, 's'), _mm_or_si128(_mm_and_si128(is(v1, 'r'), is(v2, 'c')),
                                                    _mm_and_si128(is(v1, 'o'), is(v2, 'u'))));
        const __m128i upper = _mm_and_si128(is(v0, 'S'), _mm_and_si128(is(v1, 'R'), is(v2, 'C')));
        // Each set bit is the place of a candidate within the sixteen; found & (found - 1) clears
        // the lowest once it has been tried.
        for (auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lower, upper)));
             found != 0; found &= found - 1)
            if (at(i + static_cast<std::size_t>(std::countr_zero(found)))) return true;
    }
#endif
    for (; i < html.size(); ++i)
        if (at(i)) return true;
    return false;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// The style sheet: a number, its opening text and its closing text, a line each.
void ReadStyles(std::string_view sheet,
                std::map<std::string, std::pair<std::string, std::string>, std::less<>>& styles) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Empty lines are kept, because an opening or closing text may be empty and the grouping by
    // three must not shift.
    while (at <= sheet.size()) {
        std::size_t end = sheet.find('\n', at);
        if (end == std::string_view::npos) end = sheet.size();
        std::string_view line = sheet.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        at = end + 1;
    }
    // A last group of fewer than three lines is ignored, which also covers the empty line after a
    // final line end. "1", "<b>", "</b>" gives style 1; a number given twice keeps its later
    // texts.
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        const std::string_view number = Trimmed(lines[i]);
        if (number.empty()) break;
        styles[std::string(number)] = {lines[i + 1], lines[i + 2]};
    }
}

}  // namespace

MdxSource::MdxSource(std::string utf8Path) : path_(std::move(utf8Path)) {}

MdxSource::~MdxSource() = default;

SourceDescription MdxSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Mdx;
    d.encodingFixed = true;
    const MdictEncoding& encoding = file_.Encoding();
    if (encoding.utf16) {
        d.encodingName = "UTF-16 LE";
    } else if (encoding.codePage != 0) {
        d.encoding = SourceEncoding::Ansi;
        d.codePage = encoding.codePage;
    }
    return d;
}

FoundProperties MdxSource::Properties() const {
    FoundProperties found;
    std::string_view title = Trimmed(file_.Header().Value("Title"));
    // MdxBuilder's placeholder for a title nobody gave.
    if (title.starts_with("Title (No HTML code allowed)")) title = {};
    AppendWordOnOneLine(title, found.fullName);
    const std::string_view about = Trimmed(file_.Header().Value("Description"));
    if (!about.starts_with("Description (No HTML code allowed)")) {
        // CR LF and a lone CR both become one LF; an LF standing alone is copied as it is.
        for (std::size_t i = 0; i < about.size(); ++i) {
            if (about[i] == '\r') {
                found.about.push_back('\n');
                if (i + 1 < about.size() && about[i + 1] == '\n') ++i;
            } else {
                found.about.push_back(about[i]);
            }
        }
    }
    return found;
}

bool MdxSource::TakeNotice(SourceNotice& notice) {
    if (notices_.empty()) return false;
    notice = std::move(notices_.front());
    notices_.pop_front();
    return true;
}

void MdxSource::LinkNotice(NoticeKind kind, std::string_view word, std::string_view target) {
    // The records may be read more than once; without this check each further reading would queue
    // the same notices again.
    if (!firstReading_) return;
    SourceNotice notice;
    notice.kind = kind;
    notice.path = path_;
    notice.quote = NoticeQuote(word);
    notice.detail = target;
    notices_.push_back(std::move(notice));
}

bool MdxSource::OpenFiles() {
    if (!OpenTracked(file_, path_)) return false;
    progress_->fileSize.store(file_.FileSize(), std::memory_order_relaxed);
    progress_->bytesRead.store(0, std::memory_order_relaxed);
    const MdictEncoding& encoding = file_.Encoding();
    if (encoding.codePage != 0 && !ansi_) ansi_ = std::make_unique<AnsiDecoder>(encoding.codePage);
    html_ = file_.Header().Value("Format") != "Text";
    styles_.clear();
    ReadStyles(file_.Header().Value("StyleSheet"), styles_);
    cursor_ = {};
    pending_ = false;
    // Leaves the first key waiting in next_ for ReadEntry. A dictionary with no keys still opens,
    // with pending_ false.
    return ReadPending();
}

bool MdxSource::CloseFiles() {
    // Links are met only by a reading of the records; the first such reading tells of them.
    if (recordsRead_) firstReading_ = false;
    recordsRead_ = false;
    std::string reason;
    if (!file_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, reason);
    return true;
}

// Reads one key ahead into next_. The end of the keys is a success that clears pending_, so
// callers must look at pending_ to tell it from a key.
bool MdxSource::ReadPending() {
    SourceFailure failure;
    switch (file_.NextKey(cursor_, next_.offset, next_.bytes, failure)) {
        case MdictFile::Step::Key:
            pending_ = true;
            break;
        case MdictFile::Step::End:
            pending_ = false;
            break;
        case MdictFile::Step::Failed:
            pending_ = false;
            return Fail(std::move(failure));
    }
    progress_->bytesRead.store(file_.KeysPosition(cursor_), std::memory_order_relaxed);
    return true;
}

std::string MdxSource::Text(std::string_view bytes) {
    std::string text;
    const MdictEncoding& encoding = file_.Encoding();
    if (encoding.utf16) {
        text = DecodeUtf16Le(bytes);
    } else if (ansi_) {
        ansi_->Append(bytes, text);
    } else {
        AppendDecodedUtf8(bytes, text);
    }
    return text;
}

// Replaces marks such as `1` with the style's opening text; a style lasts until the next mark or
// the end of the text. With 1 as <b>, </b> and 2 as <i>, </i>, "`1`go`2`went" becomes
// "<b>go</b><i>went</i>".
std::string MdxSource::Styled(const std::string& text) const {
    if (styles_.empty()) return text;
    std::string out;
    std::size_t at = 0;
    const std::pair<std::string, std::string>* open = nullptr;
    while (at < text.size()) {
        const std::size_t mark = text.find('`', at);
        std::size_t close = mark == std::string::npos ? mark : text.find('`', mark + 1);
        const std::string_view number =
            close == std::string::npos ? std::string_view{}
                                       : std::string_view(text).substr(mark + 1, close - mark - 1);
        const bool digits =
            !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digits) {
            if (close == std::string::npos) break;
            // Not a mark, so the text is copied up to the second backquote, which may itself open
            // one: in "a`b`1`c" the pair around "b" is passed over and `1` is still found.
            out.append(text, at, close - at);
            at = close;
            continue;
        }
        out.append(text, at, mark - at);
        if (open) out.append(open->second);
        const auto style = styles_.find(number);
        // A number the sheet lacks still ends the style before it; the mark is dropped and nothing
        // is opened.
        open = style == styles_.end() ? nullptr : &style->second;
        if (open) out.append(open->first);
        at = close + 1;
    }
    out.append(text, std::min(at, text.size()), std::string::npos);
    if (open) out.append(open->second);
    return out;
}

bool MdxSource::BuildPlaces() {
    placesBuilt_ = true;
    places_.clear();
    // A separate cursor, because this runs in the middle of a reading whose own place, cursor_,
    // must not move.
    MdictFile::KeyCursor cursor;
    SourceFailure failure;
    Key key, following;
    bool have = false;
    while (true) {
        const MdictFile::Step step =
            file_.NextKey(cursor, following.offset, following.bytes, failure);
        if (step == MdictFile::Step::Failed) return Fail(std::move(failure));
        const bool more = step == MdictFile::Step::Key;
        if (have) {
            // Keys may share an offset, and then the end of the records serves as the limit;
            // RecordText stops at the terminator before it. Offsets 0, 0 and 50 among 90 bytes
            // give the ends 90, 50 and 90.
            const std::uint64_t end =
                more && following.offset > key.offset ? following.offset : file_.RecordsSize();
            places_.push_back({KeyHash(Text(key.bytes)), key.offset, end});
        }
        if (!more) break;
        std::swap(key, following);
        have = true;
    }
    // The first of equal keys wins, as a lookup by the key finds it.
    std::stable_sort(places_.begin(), places_.end());
    return true;
}

// False means either no such key or a failure while the table was built; the caller tells them
// apart with Failed(). The target must be decoded text, as the keys are hashed after Text().
bool MdxSource::FindKey(std::string_view target, Place& place) {
    if (!placesBuilt_ && !BuildPlaces()) return false;
    const std::uint64_t hash = KeyHash(target);
    const auto found = std::lower_bound(places_.begin(), places_.end(), Place{hash, 0, 0});
    if (found == places_.end() || found->hash != hash) return false;
    place = *found;
    return true;
}

bool MdxSource::RecordText(std::uint64_t offset, std::uint64_t end, const std::string& word,
                           std::string& text) {
    for (int hops = 0;; ++hops) {
        SourceFailure failure;
        if (!file_.ReadRecord(offset, end, true, record_, failure)) return Fail(std::move(failure));
        text = Text(record_);
        if (!text.starts_with(kLink)) return true;
        const std::string_view rest = std::string_view(text).substr(kLink.size());
        // The target is the rest of the first line without blanks around it: "@@@LINK= colour\r\n"
        // leads to "colour".
        const std::string target(Trimmed(rest.substr(0, rest.find_first_of("\r\n"))));
        Place place;
        // Tested after the read, so eight links are followed and a ninth is given up. Two entries
        // that link to each other end here too. The text stays the last link line and the entry is
        // kept.
        if (hops == kMaxLinks) {
            LinkNotice(NoticeKind::MdxLinksInACircle, word, {});
            return true;
        }
        if (!FindKey(target, place)) {
            if (Failed()) return false;
            LinkNotice(NoticeKind::MdxLinkToNoKey, word, target);
            return true;
        }
        offset = place.offset;
        end = place.end;
    }
}

bool MdxSource::ReadEntry() {
    // The waiting key becomes the current one and ReadPending overwrites the other, so a key must
    // be waiting when this is called.
    std::swap(current_, next_);
    if (!ReadPending()) return false;
    word_.clear();
    // Set before the record is read, since RecordText quotes the word in its notices.
    AppendWordOnOneLine(Text(current_.bytes), word_);
    definition_.clear();
    // A pass for the words alone leaves the definition empty and reads no records, so it follows
    // no links and does not count as the first reading.
    if (pass_ == Pass::Words) return true;
    recordsRead_ = true;
    // pending_ is tested first: after the last key next_ holds no following entry, and the record
    // runs to the end of the records or its terminator.
    const std::uint64_t end =
        pending_ && next_.offset > current_.offset ? next_.offset : file_.RecordsSize();
    std::string text;
    if (!RecordText(current_.offset, end, word_, text)) return false;
    // Styles go in before the media step and the flattening, so that their opening and closing
    // texts are treated like the rest of the article.
    if (!styles_.empty()) text = Styled(text);
    if (html_ && HasMedia(text)) {
        std::string withMedia;
        AppendHtmlWithMedia(text, withMedia);
        AppendHtmlOnOneLine(WithoutTrailingLineEnds(withMedia), definition_);
    } else if (html_)
        AppendHtmlOnOneLine(WithoutTrailingLineEnds(text), definition_);
    else
        AppendPlainTextAsHtml(WithoutTrailingLineEnds(text), definition_);
    return true;
}

}  // namespace tolvek
