#include "formats/bgl_text.h"

#include <algorithm>
#include <vector>

#include "formats/bgl_tables.h"
#include "formats/html_media.h"
#include "formats/markup_entities.h"
#include "formats/markup_plain.h"
#include "formats/tag_start.h"
#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr std::size_t kKeptBytes = 1 << 20;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'z') || c == '_' || u >= 0x80;
}

// "$12$" indexes and runs of "$" that Babylon's builder leaves in keys.
std::string WithoutDollarIndexes(std::string_view key) {
    std::string out;
    std::size_t i = 0;
    while (i < key.size()) {
        const std::size_t first = key.find('$', i);
        if (first == std::string_view::npos) break;
        const std::size_t second = key.find('$', first + 1);
        if (second == std::string_view::npos) break;
        if (second == first + 1) {
            out.append(key, i, first - i);
            i = second + 1;
            while (i < key.size() && key[i] == '$')
                ++i;
            continue;
        }
        const std::string_view between = key.substr(first + 1, second - first - 1);
        if (between.find_first_not_of("0123456789") != std::string_view::npos) {
            out.append(key, i, second - i);
            i = second;
            continue;
        }
        out.append(key, i, first - i);
        i = second + 1;
    }
    out.append(key, i, std::string_view::npos);
    return out;
}

// Character references resolved, tags and line ends blanks, control characters gone, one blank
// for a run of them and none at either end.
std::string PlainHeadword(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        char32_t cp = 0;
        std::size_t length = 0;
        if (c == '&' && ReadCharacterReference(text, i, cp, length)) {
            AppendCodePoint(cp, out);
            i += length;
        } else if (c == '<' && i + 1 < text.size() &&
                   (text[i + 1] == '/' ||
                    (Lower(text[i + 1]) >= 'a' && Lower(text[i + 1]) <= 'z'))) {
            const std::size_t close = text.find('>', i);
            i = close == std::string_view::npos ? text.size() : close + 1;
            if (!out.ends_with(' ')) out.push_back(' ');
        } else if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
            if (!out.ends_with(' ')) out.push_back(' ');
            ++i;
        } else {
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
            ++i;
        }
    }
    const std::size_t start = out.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    const std::size_t end = out.find_last_not_of(' ');
    return out.substr(start, end - start + 1);
}

// An alternate's words lose the "/" Babylon puts before them: "make /do" is "make do".
std::string WithoutWordSlashes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && (i == 0 || text[i - 1] == ' ') && i + 1 < text.size() &&
            IsWordByte(text[i + 1]))
            continue;
        out.push_back(text[i]);
    }
    return out;
}

// Where the fields after a definition start: a 0x14 not followed by a blank and not last.
std::size_t FieldsStart(std::string_view defi) {
    std::size_t at = 0;
    while (true) {
        at = defi.find('\x14', at);
        if (at == std::string_view::npos || at + 1 >= defi.size()) return std::string_view::npos;
        if (defi[at + 1] != ' ') return at;
        ++at;
    }
}

struct Fields {
    std::string_view partOfSpeech;
    std::string_view title, titleTranscription, transcription50, transcription60;
};

unsigned Byte(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// The fields Babylon shows; the reading stops at a field it does not know or that runs past
// the end.
Fields ReadFields(std::string_view f) {
    Fields fields;
    std::size_t i = 0;
    const auto fits = [&](std::size_t n) { return i + n <= f.size(); };
    while (i < f.size()) {
        const unsigned code = Byte(f, i);
        if (code == 0x02 && fits(2)) {
            fields.partOfSpeech = BglPartOfSpeech(static_cast<int>(Byte(f, i + 1)));
            i += 2;
        } else if (code == 0x06 && fits(2)) {
            i += 2;
        } else if (code == 0x07 && fits(3)) {
            i += 3;
        } else if ((code == 0x13 || code == 0x18 || code == 0x1A) && fits(2)) {
            const std::size_t length = Byte(f, i + 1);
            i += 2;
            if (!fits(length)) break;
            if (code == 0x18) fields.title = f.substr(i, length);
            i += length;
        } else if (code == 0x28 && fits(3)) {
            const std::size_t length = (Byte(f, i + 1) << 8) | Byte(f, i + 2);
            i += 3;
            if (!fits(length)) break;
            fields.titleTranscription = f.substr(i, length);
            i += length;
        } else if (code >= 0x40 && code <= 0x4F) {
            const std::size_t length = code - 0x3F;
            if (!fits(2 + length)) break;
            i += 2 + length;
        } else if (code == 0x50 && fits(3)) {
            const unsigned kind = Byte(f, i + 1);
            const std::size_t length = Byte(f, i + 2);
            i += 3;
            if (!fits(length)) break;
            if (kind == 0x1B) fields.transcription50 = f.substr(i, length);
            i += length;
        } else if (code == 0x60 && fits(4)) {
            const unsigned kind = Byte(f, i + 1);
            const std::size_t length = (Byte(f, i + 2) << 8) | Byte(f, i + 3);
            i += 4;
            if (!fits(length)) break;
            if (kind == 0x1B) fields.transcription60 = f.substr(i, length);
            i += length;
        } else {
            break;
        }
    }
    return fields;
}

// Whether `text` holds a <charset c=X> tag at `at`: its length and X (lower case).
bool CharsetTag(std::string_view text, std::size_t at, std::size_t& length, char& kind) {
    constexpr std::string_view kOpen = "<charset";
    if (text.size() - at < kOpen.size() + 4) return false;
    for (std::size_t i = 0; i < kOpen.size(); ++i)
        if (Lower(text[at + i]) != kOpen[i]) return false;
    std::size_t i = at + kOpen.size();
    if (text[i] != ' ' && text[i] != '\t') return false;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i + 2 >= text.size() || Lower(text[i]) != 'c' || text[i + 1] != '=') return false;
    i += 2;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) ++i;
    if (i >= text.size() || !IsWordByte(text[i])) return false;
    kind = Lower(text[i++]);
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) ++i;
    if (i >= text.size() || text[i] != '>') return false;
    length = i + 1 - at;
    return true;
}

bool CharsetClose(std::string_view text, std::size_t at) {
    constexpr std::string_view kClose = "</charset>";
    if (text.size() - at < kClose.size()) return false;
    for (std::size_t i = 0; i < kClose.size(); ++i)
        if (Lower(text[at + i]) != kClose[i]) return false;
    return true;
}

// Babylon's character references: hexadecimal code points, each ended by ";".
void AppendReferences(std::string_view text, std::string& out) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view hex = text.substr(start, end - start);
        char32_t cp = 0;
        bool valid = hex.size() == 4;
        for (char c : hex) {
            const char l = Lower(c);
            if (c >= '0' && c <= '9')
                cp = cp * 16 + static_cast<char32_t>(c - '0');
            else if (l >= 'a' && l <= 'f')
                cp = cp * 16 + static_cast<char32_t>(l - 'a' + 10);
            else
                valid = false;
        }
        if (valid && cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) AppendCharacterAsHtml(cp, out);
        start = end + 1;
    }
}

}  // namespace

BglText::BglText(BglEncodings encodings) : encodings_(encodings) {}
BglText::~BglText() = default;

std::string BglText::Decode(std::string_view bytes, int codePage) {
    std::string out;
    AppendDecoded(bytes, codePage, out);
    return out;
}

void BglText::AppendDecoded(std::string_view bytes, int codePage, std::string& out) {
    if (codePage == 0) {
        AppendDecodedUtf8(bytes, out);
        return;
    }
    auto& decoder = decoders_[codePage];
    if (!decoder) decoder = std::make_unique<AnsiDecoder>(codePage);
    decoder->Append(bytes, out);
}

void BglText::AppendCharsets(std::string_view bytes, int codePage, std::string& out) {
    std::vector<char> kinds;  // the open tags' kinds, innermost last
    std::size_t start = 0;
    const auto flush = [&](std::size_t end) {
        const std::string_view part = bytes.substr(start, end - start);
        const char kind = kinds.empty() ? 0 : kinds.back();
        if (kind == 't') {
            AppendReferences(part, out);
        } else {
            const int page = kind == 'u'                  ? 0
                             : kind == 'k' || kind == 'e' ? encodings_.source
                             : kind == 'g'                ? 936
                                                          : codePage;
            AppendDecoded(part, page, out);
        }
    };
    for (std::size_t at = FindTagStart(bytes, 0, 'c', 'c'); at != std::string_view::npos;
         at = FindTagStart(bytes, at + 1, 'c', 'c')) {
        std::size_t length = 0;
        char kind = 0;
        if (CharsetTag(bytes, at, length, kind)) {
            flush(at);
            kinds.push_back(
                kind == 't' || kind == 'u' || kind == 'k' || kind == 'e' || kind == 'g' ? kind : 0);
            start = at + length;
            at = start - 1;
        } else if (CharsetClose(bytes, at)) {
            flush(at);
            if (!kinds.empty()) kinds.pop_back();
            start = at + 10;
            at = start - 1;
        }
    }
    flush(bytes.size());
}

std::string BglText::Headword(std::string_view bytes, bool alternate) {
    std::string word = PlainHeadword(Decode(WithoutDollarIndexes(bytes), encodings_.source));
    if (alternate) word = PlainHeadword(WithoutWordSlashes(word));
    std::string out;
    AppendWordOnOneLine(word, out);
    return out;
}

void BglText::AppendDefinition(std::string_view bytes, std::string& out) {
    const std::size_t fieldsAt = FieldsStart(bytes);
    const std::string_view main = bytes.substr(0, fieldsAt);
    Fields fields;
    if (fieldsAt != std::string_view::npos) fields = ReadFields(bytes.substr(fieldsAt + 1));
    std::string& html = html_;
    html.clear();
    if (!fields.partOfSpeech.empty() || !fields.title.empty()) {
        if (!fields.partOfSpeech.empty())
            html.append("<i><font color='green'>")
                .append(fields.partOfSpeech)
                .append("</font></i>");
        if (!fields.title.empty()) {
            if (!html.empty()) html.push_back(' ');
            AppendCharsets(fields.title, encodings_.source, html);
        }
        html.append("<br>");
    }
    if (!fields.titleTranscription.empty()) {
        AppendCharsets(fields.titleTranscription, encodings_.source, html);
        html.append("<br>");
    }
    for (const std::string_view transcription : {fields.transcription50, fields.transcription60}) {
        if (!transcription.empty()) {
            html.push_back('[');
            AppendCharsets(transcription, encodings_.source, html);
            html.append("]<br>");
        }
    }
    const std::size_t text = html.size();
    AppendCharsets(main, encodings_.target, html);
    // Picture names stand between 0x1E and 0x1F, which mark them for Babylon's own search.
    const std::string_view decoded = std::string_view(html).substr(text);
    if (decoded.find('\x1E') != std::string_view::npos ||
        decoded.find('\x1F') != std::string_view::npos)
        html.erase(std::remove_if(html.begin() + static_cast<std::ptrdiff_t>(text), html.end(),
                                  [](char c) { return c == '\x1E' || c == '\x1F'; }),
                   html.end());
    while (html.ends_with("<br>") || html.ends_with("<BR>"))
        html.resize(html.size() - 4);
    AppendHtmlOnOneLine(WithoutTrailingLineEnds(HtmlWithMedia(html, withMedia_)), out);
    // A long definition's room is not kept for the next.
    if (html_.capacity() > kKeptBytes) std::string().swap(html_);
    if (withMedia_.capacity() > kKeptBytes) std::string().swap(withMedia_);
}

}  // namespace tolvek
