#include "formats/dsl_markup.h"

#include "formats/dsl_abbreviations.h"
#include "formats/markup_plain.h"
#include "formats/markup_tag.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// A lone CR (an old Mac line end inside a line) is a blank too: a definition is one line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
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

// The tags whose text is shown as it is: they mark zones for Lingvo's search, its full view
// or its fonts, not a look HTML has.
bool IsPlainZone(std::string_view name) {
    static constexpr std::string_view kPlain[] = {"ex", "com",  "trn", "trn1", "!trs",   "*",
                                                  "t",  "lang", "ref", "url",  "preview"};
    for (const auto plain : kPlain)
        if (name == plain) return true;
    return false;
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
    Text(turnFirstLetter ? WithFirstCaseTurned(headword_) : headword_);
}

void DslMarkupWriter::OpenInline(std::string name, std::string open, std::string close) {
    if (pendingBlank_ && !blockStart_) out_.push_back(' ');
    pendingBlank_ = false;
    out_ += open;
    open_.push_back({std::move(name), std::move(open), std::move(close)});
}

void DslMarkupWriter::CloseInline(std::string_view name) {
    std::size_t k = open_.size();
    while (k > 0 && open_[k - 1].name != name)
        --k;
    if (k == 0) return;
    for (std::size_t j = open_.size(); j >= k; --j)
        out_ += open_[j - 1].close;
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(k - 1));
    for (std::size_t j = k - 1; j < open_.size(); ++j)
        out_ += open_[j].open;
}

void DslMarkupWriter::StartBlock(int margin) {
    if (margin < 0 && margin_ < 0) return;
    for (std::size_t j = open_.size(); j > 0; --j)
        out_ += open_[j - 1].close;
    if (margin_ >= 0) out_ += "</div>";
    margin_ = margin;
    if (margin > 0)
        out_ += "<div style='margin-left:" + std::to_string(margin) + "em'>";
    else if (margin == 0)
        out_ += "<div>";
    for (const auto& tag : open_)
        out_ += tag.open;
    pendingBlank_ = false;
    blockStart_ = true;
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
    const std::string name(inside.substr(0, nameLength));
    std::string_view argument = inside.substr(nameLength);
    if (!argument.empty() && !IsBlank(argument[0])) return 0;
    while (!argument.empty() && IsBlank(argument.front()))
        argument.remove_prefix(1);
    while (!argument.empty() && IsBlank(argument.back()))
        argument.remove_suffix(1);
    const std::size_t length = end - pos + 1;

    if (name == "b" || name == "i" || name == "u" || name == "sub" || name == "sup") {
        if (closing)
            CloseInline(name);
        else
            OpenInline(name, "<" + name + ">", "</" + name + ">");
    } else if (name == "c") {
        if (closing) {
            CloseInline(name);
        } else {
            std::string colour = HtmlColour(argument);
            if (colour.empty()) colour = "green";
            OpenInline(name, "<font color='" + colour + "'>", "</font>");
        }
    } else if (name == "p") {
        if (closing)
            CloseInline(name);
        else
            OpenInline(name,
                       "<i><font color='green'" +
                           (abbreviations_ ? abbreviations_->TitleAttribute(line.substr(end + 1))
                                           : std::string()) +
                           ">",
                       "</font></i>");
    } else if (name == "'") {
        if (closing)
            CloseInline(name);
        else
            OpenInline(name, "<font color='red'>", "</font>");
    } else if (name == "m" ||
               (name.size() == 2 && name[0] == 'm' && name[1] >= '0' && name[1] <= '9')) {
        if (closing && name != "m") return 0;
        StartBlock(closing ? -1 : name.size() == 2 ? name[1] - '0' : 0);
    } else if (name == "br" && !closing) {
        Visible();
        out_ += "<br>";
        blockStart_ = true;
    } else if ((name == "s" || name == "video") && !closing) {
        const std::string closer = "[/" + name + "]";
        const std::size_t close = line.find(closer, end + 1);
        if (close == std::string_view::npos) return 0;
        std::string file;
        const std::string_view raw = line.substr(end + 1, close - end - 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            file.push_back(raw[i]);
        }
        while (!file.empty() && IsBlank(file.back()))
            file.pop_back();
        std::size_t lead = 0;
        while (lead < file.size() && IsBlank(file[lead]))
            ++lead;
        const std::string_view name = std::string_view(file).substr(lead);
        if (name.empty() || name.find_first_of("<>\r") != std::string_view::npos) return 0;
        Visible();
        AppendMediaReference(name, out_);
        return close + closer.size() - pos;
    } else if (IsPlainZone(name)) {
        // No look of its own; its text follows as any other.
    } else {
        return 0;
    }
    return length;
}

void DslMarkupWriter::BeginLine() {
    if (lines_++ > 0 && !blockStart_) {
        out_ += "<br>";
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
    std::size_t runStart = 0;
    auto flush = [&](std::size_t end) { Text(line.substr(runStart, end - runStart)); };
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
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
                    if (IsBlank(line[i + 1])) {
                        Visible();
                        out_ += "&nbsp;";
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
                           !IsBlank(line[i + 1])) {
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
                    taken = 2;
                }
                break;
            case '>':
                if (inReference_ && i + 1 < line.size() && line[i + 1] == '>') {
                    flush(i);
                    inReference_ = false;
                    taken = 2;
                }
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
    for (std::size_t j = open_.size(); j > 0; --j)
        out_ += open_[j - 1].close;
    open_.clear();
    if (margin_ >= 0) out_ += "</div>";
    margin_ = -1;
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
