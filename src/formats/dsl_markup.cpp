#include "formats/dsl_markup.h"

#include <array>

#include "formats/dsl_abbreviations.h"
#include "formats/dsl_blank.h"
#include "formats/markup_plain.h"
#include "formats/media_markup.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// A lone CR (an old Mac line end inside a line) is a blank too: a definition is one line.
// What AddLine does with a byte of a line: text is copied in runs; a blank, a command or a
// character HTML escapes ends the run, so that a run is copied as it stands.
enum LineByte : unsigned char { kLineText, kLineBlank, kLineCommand };

constexpr std::array<LineByte, 256> kLineBytes = [] {
    std::array<LineByte, 256> bytes{};
    for (const char c : {' ', '\t', '\r'})
        bytes[static_cast<unsigned char>(c)] = kLineBlank;
    for (const char c : {'\\', '~', '^', '[', '<', '>', '&'})
        bytes[static_cast<unsigned char>(c)] = kLineCommand;
    return bytes;
}();

// The room a restarted writer makes at once, at most: a long body's is not kept.
constexpr std::size_t kBodyRoomKept = 64 * 1024;

LineByte LineByteOf(char c) {
    return kLineBytes[static_cast<unsigned char>(c)];
}

bool IsTagNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '\'' || c == '!';
}

// The code point at text[pos] of well-formed UTF-8, and its length.
char32_t CodePointAt(std::string_view text, std::size_t pos, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (pos + length > text.size()) {
        length = 1;
        return 0xFFFD;
    }
    if (length == 1) return b0;
    char32_t cp = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return cp;
}

std::string WithFirstCaseTurned(std::string_view text) {
    if (text.empty()) return {};
    std::size_t length = 0;
    const char32_t first = CodePointAt(text, 0, length);
    std::string turned;
    AppendCodePoint(TurnedCase(first), turned);
    turned.append(text.substr(length));
    return turned;
}

// What each tag of the language becomes. Zones mark a part for Lingvo's search, its full view or
// its fonts, not a look HTML has: their text is shown as any other.
enum class DslTagKind { Look, Colour, Block, Break, Media, Reference, Zone };

struct DslTagRow {
    std::string_view name;
    DslTagKind kind;
    HtmlStyle style = HtmlStyle::Comment;
};

// In the order cards use them most, so that a lookup meets the common ones first: a body line
// of a large dictionary holds a dozen tags.
constexpr DslTagRow kDslTags[] = {
    {"m", DslTagKind::Block},  // and m0 .. m9
    {"b", DslTagKind::Look, HtmlStyle::Bold},
    {"i", DslTagKind::Look, HtmlStyle::Italic},
    {"trn", DslTagKind::Zone},
    {"p", DslTagKind::Look, HtmlStyle::Label},
    {"com", DslTagKind::Zone},
    {"ex", DslTagKind::Zone},
    {"lang", DslTagKind::Zone},
    {"c", DslTagKind::Colour},
    {"ref", DslTagKind::Reference},
    {"*", DslTagKind::Zone},
    {"'", DslTagKind::Look, HtmlStyle::Stress},
    {"u", DslTagKind::Look, HtmlStyle::Underline},
    {"sub", DslTagKind::Look, HtmlStyle::Subscript},
    {"sup", DslTagKind::Look, HtmlStyle::Superscript},
    {"br", DslTagKind::Break},
    {"s", DslTagKind::Media},
    {"video", DslTagKind::Media},
    {"url", DslTagKind::Zone},
    {"trn1", DslTagKind::Zone},
    {"!trs", DslTagKind::Zone},
    {"t", DslTagKind::Zone},
    {"preview", DslTagKind::Zone},
};

// The length of a "[preview]" or "[/preview]" at text[pos], 0 when none stands there: it may
// stand inside a media tag and does nothing there.
std::size_t PreviewTagAt(std::string_view text, std::size_t pos) {
    for (const std::string_view preview : {"[preview]", "[/preview]"})
        if (text.substr(pos).starts_with(preview)) return preview.size();
    return 0;
}

const DslTagRow* DslTagNamed(std::string_view name) {
    if (name.size() == 2 && name[0] == 'm' && name[1] >= '0' && name[1] <= '9') name = "m";
    return TagRowNamed(kDslTags, name);
}

}  // namespace

char32_t TurnedCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

DslMarkupWriter::DslMarkupWriter(std::string_view headword) : headword_(headword) {}

void DslMarkupWriter::Restart(std::string_view headword) {
    headword_.assign(headword);
    writer_.Finish();
    out_.clear();
    margin_ = -1;
    pendingBlank_ = false;
    blockStart_ = true;
    inReference_ = false;
    lines_ = 0;
    // The body handed on took its room: the next gets as much at once, not by doubling.
    if (lastLength_ <= kBodyRoomKept) out_.reserve(lastLength_);
}

void DslMarkupWriter::Visible() {
    if (pendingBlank_ && !blockStart_) out_.push_back(' ');
    pendingBlank_ = false;
    blockStart_ = false;
}

void DslMarkupWriter::Text(std::string_view text) {
    if (text.empty()) return;
    Visible();
    AppendEscapedHtml(text, out_);
}

void DslMarkupWriter::Headword(bool turnFirstLetter) {
    // Each "~" writes the whole headword: a made-up card of a long headword and a million of them
    // would ask for more memory than there is. Past the most SQLite stores in one value (its
    // default SQLITE_MAX_LENGTH) the definition is stored as empty text anyway, so no more are
    // written.
    constexpr std::size_t kMostStoredBytes = 1'000'000'000;
    if (out_.size() + headword_.size() > kMostStoredBytes) return;
    Text(turnFirstLetter ? WithFirstCaseTurned(headword_) : headword_);
}

void DslMarkupWriter::OpenInline(std::string_view name, const HtmlLook& look, bool lasting) {
    if (pendingBlank_ && !blockStart_) out_.push_back(' ');
    pendingBlank_ = false;
    if (lasting)
        writer_.OpenLasting(name, look);
    else
        writer_.Open(name, look);
}

void DslMarkupWriter::StartBlock(int margin) {
    if (margin < 0 && margin_ < 0) return;
    writer_.Suspend();
    if (margin_ >= 0) out_ += SharedIndentLook(margin_).close;
    margin_ = margin;
    if (margin >= 0) out_ += SharedIndentLook(margin).open;
    writer_.Resume();
    pendingBlank_ = false;
    blockStart_ = true;
}

std::size_t DslMarkupWriter::Media(std::string_view line, std::size_t pos, std::size_t end,
                                   std::string_view name) {
    const std::string closer = "[/" + std::string(name) + "]";
    const std::size_t close = line.find(closer, end + 1);
    if (close == std::string_view::npos) return 0;
    std::string file;
    const std::string_view raw = line.substr(end + 1, close - end - 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (const std::size_t preview = PreviewTagAt(raw, i)) {
            i += preview - 1;
            continue;
        }
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        file.push_back(raw[i]);
    }
    while (!file.empty() && IsDslBlank(file.back()))
        file.pop_back();
    std::size_t lead = 0;
    while (lead < file.size() && IsDslBlank(file[lead]))
        ++lead;
    const std::string_view named = std::string_view(file).substr(lead);
    if (!IsWritableMediaName(named)) return 0;
    Visible();
    AppendMediaReference(named, out_);
    return close + closer.size() - pos;
}

std::size_t DslMarkupWriter::Tag(std::string_view line, std::size_t pos) {
    const std::size_t end = line.find(']', pos + 1);
    if (end == std::string_view::npos) return 0;
    std::string_view inside = line.substr(pos + 1, end - pos - 1);
    const bool closing = !inside.empty() && inside[0] == '/';
    if (closing) inside.remove_prefix(1);
    std::size_t nameLength = 0;
    while (nameLength < inside.size() && IsTagNameChar(inside[nameLength]))
        ++nameLength;
    const std::string_view name = inside.substr(0, nameLength);
    std::string_view argument = inside.substr(nameLength);
    if (!argument.empty() && !IsDslBlank(argument[0])) return 0;
    while (!argument.empty() && IsDslBlank(argument.front()))
        argument.remove_prefix(1);
    while (!argument.empty() && IsDslBlank(argument.back()))
        argument.remove_suffix(1);
    const std::size_t length = end - pos + 1;
    const DslTagRow* const row = DslTagNamed(name);
    if (row == nullptr) return 0;

    switch (row->kind) {
        case DslTagKind::Look:
            if (closing) {
                writer_.Close(name);
                break;
            }
            // A label that is an abbreviation of the dictionary shows its full form as a
            // title: the attribute goes into the look's last tag.
            if (row->style == HtmlStyle::Label && abbreviations_) {
                HtmlLook look = StyleLook(row->style);
                look.open.insert(look.open.size() - 1,
                                 abbreviations_->TitleAttribute(line.substr(end + 1)));
                OpenInline(name, look, false);
                break;
            }
            OpenInline(name, StyleLook(row->style), true);
            break;
        case DslTagKind::Colour:
            if (closing)
                writer_.Close(name);
            else
                OpenInline(name, ColourLook(argument), false);
            break;
        case DslTagKind::Block:
            if (closing && name != "m") return 0;
            StartBlock(closing ? -1 : name.size() == 2 ? name[1] - '0' : 0);
            break;
        case DslTagKind::Break:
            if (closing) return 0;
            Visible();
            out_ += kHtmlLineBreak;
            blockStart_ = true;
            break;
        case DslTagKind::Media:
            return closing ? 0 : Media(line, pos, end, name);
        case DslTagKind::Reference:
            Reference(name, closing);
            break;
        case DslTagKind::Zone:
            break;
    }
    return length;
}

void DslMarkupWriter::Reference(std::string_view name, bool closing) {
    // While the reference look is no markup, nothing is written or kept open, so a blank
    // before it stays the blank it was.
    if (closing) {
        writer_.Close(name);
        return;
    }
    const HtmlLook& look = StyleLook(HtmlStyle::Reference);
    if (!look.open.empty()) OpenInline(name, look, true);
}

void DslMarkupWriter::BeginLine() {
    if (lines_++ > 0 && !blockStart_) {
        out_ += kHtmlLineBreak;
        blockStart_ = true;
    }
    pendingBlank_ = false;
}

void DslMarkupWriter::AddHtml(std::string_view html) {
    BeginLine();
    Visible();
    out_ += html;
}

void DslMarkupWriter::AddLine(std::string_view line) {
    BeginLine();
    // A long line's HTML is about as long as the line: its room is made at once, not by
    // doubling (each time a copy and the kernel's faults for new pages).
    constexpr std::size_t kLongLine = 1 << 20;
    if (line.size() >= kLongLine) out_.reserve(out_.size() + line.size() + line.size() / 16);
    std::size_t runStart = 0;
    auto flush = [&](std::size_t end) {
        if (end == runStart) return;
        Visible();
        out_.append(line.substr(runStart, end - runStart));
    };
    // A character HTML escapes, on its own.
    auto escaped = [&](std::size_t at) {
        flush(at);
        Text(line.substr(at, 1));
        return std::size_t{1};
    };
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        const LineByte kind = LineByteOf(c);
        if (kind == kLineText) {
            ++i;
            continue;
        }
        // A lone space between two characters of text is the blank the run would write
        // anyway: it stays in the run instead of ending it.
        if (c == ' ' && i > runStart && i + 1 < line.size() &&
            LineByteOf(line[i + 1]) == kLineText) {
            i += 2;
            continue;
        }
        std::size_t taken = 0;
        switch (c) {
            case ' ':
            case '\t':
            case '\r':
                flush(i);
                pendingBlank_ = true;
                taken = 1;
                break;
            case '\\':
                flush(i);
                if (i + 1 < line.size()) {
                    std::size_t length = 0;
                    CodePointAt(line, i + 1, length);
                    if (IsDslBlank(line[i + 1])) {
                        Visible();
                        out_ += kHtmlNbsp;
                    } else {
                        Text(line.substr(i + 1, length));
                    }
                    taken = 1 + length;
                } else {
                    taken = 1;
                }
                break;
            case '~':
                flush(i);
                Headword(false);
                taken = 1;
                break;
            case '^':
                flush(i);
                if (i + 1 < line.size() && line[i + 1] == '~') {
                    Headword(true);
                    taken = 2;
                } else if (i + 1 < line.size() && line[i + 1] != '\\' && line[i + 1] != '[' &&
                           !IsDslBlank(line[i + 1])) {
                    std::size_t length = 0;
                    const char32_t next = CodePointAt(line, i + 1, length);
                    std::string turned;
                    AppendCodePoint(TurnedCase(next), turned);
                    Text(turned);
                    taken = 1 + length;
                } else {
                    taken = 1;
                }
                break;
            case '[':
                flush(i);
                taken = Tag(line, i);
                if (taken == 0) {
                    Text("[");
                    taken = 1;
                }
                break;
            case '<':
                if (i + 1 < line.size() && line[i + 1] == '<') {
                    flush(i);
                    inReference_ = true;
                    Reference("<<", false);
                    taken = 2;
                } else {
                    taken = escaped(i);
                }
                break;
            case '>':
                if (inReference_ && i + 1 < line.size() && line[i + 1] == '>') {
                    flush(i);
                    inReference_ = false;
                    Reference("<<", true);
                    taken = 2;
                } else {
                    taken = escaped(i);
                }
                break;
            case '&':
                taken = escaped(i);
                break;
            default:
                break;
        }
        if (taken == 0) {
            ++i;
        } else {
            i += taken;
            runStart = i;
        }
    }
    flush(line.size());
    pendingBlank_ = false;
}

std::string DslMarkupWriter::Finish() {
    writer_.Finish();
    if (margin_ >= 0) out_ += SharedIndentLook(margin_).close;
    margin_ = -1;
    lastLength_ = out_.size();
    return std::move(out_);
}

std::string DslBodyToHtml(const std::vector<std::string>& lines, std::string_view headword,
                          const DslAbbreviations* abbreviations) {
    DslMarkupWriter writer(headword);
    writer.SetAbbreviations(abbreviations);
    for (const auto& line : lines)
        writer.AddLine(line);
    return writer.Finish();
}

}  // namespace tolvek
