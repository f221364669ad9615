#include "formats/markup_pango.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "formats/html_media.h"
#include "formats/html_writer.h"
#include "formats/markup_entities.h"
#include "formats/markup_plain.h"
#include "formats/markup_tag.h"

namespace tolvek {
namespace {

// Pango's tags that are HTML's too, with the same meaning; <span> and <markup> are read apart.
struct PangoTagRow {
    std::string_view name;
    HtmlStyle style;
};

constexpr PangoTagRow kPangoTags[] = {
    {"b", HtmlStyle::Bold},      {"i", HtmlStyle::Italic},      {"u", HtmlStyle::Underline},
    {"s", HtmlStyle::Strike},    {"sub", HtmlStyle::Subscript}, {"sup", HtmlStyle::Superscript},
    {"small", HtmlStyle::Small}, {"big", HtmlStyle::Big},       {"tt", HtmlStyle::Teletype},
};

// HTML's font size (1..7, 3 the usual) for a Pango size: a keyword, "12pt", "120%" or
// a size in 1024ths of a point. 0 for none, kSmaller and kLarger for "smaller" and "larger".
constexpr int kSmaller = -1;
constexpr int kLarger = 100;

int FontSize(std::string_view size) {
    static constexpr struct {
        std::string_view keyword;
        int htmlSize;
    } kKeywords[] = {{"xx-small", 1}, {"x-small", 1}, {"small", 2},   {"medium", 3},
                     {"large", 4},    {"x-large", 5}, {"xx-large", 6}};
    for (const auto& k : kKeywords)
        if (size == k.keyword) return k.htmlSize;
    if (size == "smaller") return kSmaller;
    if (size == "larger") return kLarger;
    const std::string text(size);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !(number > 0)) return 0;
    const std::string_view unit(end);
    double points = 0;
    if (unit == "pt")
        points = number;
    else if (unit == "%")
        points = 12 * number / 100;
    else if (unit.empty())
        points = number / 1024;
    else
        return 0;
    static constexpr double kUpperPoints[] = {8.5, 10.5, 12.5, 15, 20, 27};
    int htmlSize = 1;
    for (const double upper : kUpperPoints) {
        if (points < upper) return htmlSize;
        ++htmlSize;
    }
    return 7;
}

bool IsBoldWeight(std::string_view weight) {
    if (weight == "bold" || weight == "ultrabold" || weight == "heavy" || weight == "semibold" ||
        weight == "ultraheavy")
        return true;
    const std::string text(weight);
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && number >= 600;
}

// A font family as an attribute may carry it: no quotes, no markup, no control characters.
bool IsSafeFamily(std::string_view family) {
    if (family.empty()) return false;
    for (const char c : family)
        if (c == '\'' || c == '"' || c == '<' || c == '>' || c == '&' ||
            static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// A font description, "[FAMILY] [STYLE-OPTIONS] [SIZE]" ("Serif Bold Italic 12"), as the look
// HTML has for it: bold, italic, the family and the size in points.
void FontDescription(std::string_view description, bool& bold, bool& italic, std::string& family,
                     int& size) {
    static constexpr std::string_view kBold[] = {
        "Bold", "Semi-Bold", "Demi-Bold", "Ultra-Bold", "Extra-Bold", "Heavy", "Ultra-Heavy"};
    static constexpr std::string_view kStyles[] = {
        "Normal",    "Roman",      "Small-Caps",    "Thin",    "Ultra-Light",
        "Light",     "Semi-Light", "Book",          "Regular", "Medium",
        "Condensed", "Expanded",   "Semi-Condensed"};
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < description.size();) {
        const std::size_t end = std::min(description.find(' ', start), description.size());
        if (end > start) words.push_back(description.substr(start, end - start));
        start = end + 1;
    }
    std::string familyWords;
    for (const auto word : words) {
        if (std::find(std::begin(kBold), std::end(kBold), word) != std::end(kBold)) {
            bold = true;
        } else if (word == "Italic" || word == "Oblique") {
            italic = true;
        } else if (std::find(std::begin(kStyles), std::end(kStyles), word) != std::end(kStyles)) {
        } else if (!word.empty() && word[0] >= '0' && word[0] <= '9') {
            size = FontSize(std::string(word) + (word.back() == 'x' ? "" : "pt"));
        } else {
            if (!familyWords.empty()) familyWords.push_back(' ');
            familyWords.append(word);
        }
    }
    while (!familyWords.empty() && familyWords.back() == ',')
        familyWords.pop_back();
    family = familyWords;
}

// Sets `look` to the look of a span's attributes: the opening HTML in their order, the closing
// in reverse. `font` is room for the <font> tag's attributes; both keep their room for the next.
void SpanLook(const MarkupTag& tag, std::string& font, HtmlLook& look) {
    look.open.clear();
    look.close.clear();
    std::string& closing = look.close;
    font.clear();
    auto wrap = [&](std::string_view open, std::string_view close) {
        look.open.append(open);
        closing.insert(0, close);
    };
    const auto fontAttribute = [&](std::string_view name, std::string_view value) {
        font.append(" ").append(name).append("='").append(value).append("'");
    };
    for (const auto& [name, value] : tag.attributes) {
        if (name == "foreground" || name == "fgcolor" || name == "color") {
            const std::string colour = HtmlColour(value);
            if (!colour.empty()) fontAttribute("color", colour);
        } else if (name == "font_family" || name == "face" || name == "font-family") {
            if (IsSafeFamily(value)) fontAttribute("face", value);
        } else if (name == "font" || name == "font_desc") {
            bool bold = false, italic = false;
            std::string family;
            int size = 0;
            FontDescription(value, bold, italic, family, size);
            if (bold) wrap("<b>", "</b>");
            if (italic) wrap("<i>", "</i>");
            if (IsSafeFamily(family)) fontAttribute("face", family);
            if (size >= 1 && size <= 7 && size != 3) fontAttribute("size", std::to_string(size));
        } else if (name == "size" || name == "font_size") {
            const int size = FontSize(value);
            if (size == kSmaller) wrap("<small>", "</small>");
            if (size == kLarger) wrap("<big>", "</big>");
            if (size >= 1 && size <= 7 && size != 3) fontAttribute("size", std::to_string(size));
        } else if (name == "background" || name == "bgcolor") {
            const std::string colour = HtmlColour(value);
            if (!colour.empty()) wrap("<span style='background-color:" + colour + "'>", "</span>");
        } else if (name == "weight" || name == "font_weight") {
            if (IsBoldWeight(value)) wrap("<b>", "</b>");
        } else if (name == "style" || name == "font_style") {
            if (value == "italic" || value == "oblique") wrap("<i>", "</i>");
        } else if (name == "underline") {
            if (value != "none") wrap("<u>", "</u>");
        } else if (name == "strikethrough") {
            if (value == "true") wrap("<s>", "</s>");
        }
    }
    if (!font.empty()) {
        look.open.append("<font").append(font).append(">");
        closing.insert(0, "</font>");
    }
}

}  // namespace

void AppendPangoAsHtml(std::string_view markup, std::string& out, std::string_view mediaFolder) {
    const std::size_t start = out.size();
    out.reserve(start + markup.size() + markup.size() / 8);
    HtmlWriter writer(out);
    MarkupTag tag;
    std::string font;
    HtmlLook span;
    std::size_t i = 0;
    bool afterSpace = false;
    // After markup, and at the start: a blank that begins the text where a line begins would be
    // folded away, so it is written as "&nbsp;".
    const auto textBegins = [&] {
        afterSpace =
            i < markup.size() && markup[i] == ' ' &&
            (out.size() == start ||
             (out.size() - start >= kHtmlLineBreak.size() &&
              std::string_view(out).substr(out.size() - kHtmlLineBreak.size()) == kHtmlLineBreak));
    };
    textBegins();
    while (i < markup.size()) {
        i += AppendPlainTextUpToMarkup(markup.substr(i), out, afterSpace);
        if (i == markup.size()) break;
        std::size_t length = 0;
        if (markup[i] == '&') {
            char32_t cp = 0;
            if (ReadCharacterReference(markup, i, cp, length)) {
                AppendCharacterAsHtml(cp, out);
            } else if (IsNamedReference(markup, i, length)) {
                out.append(markup.substr(i, length));
            } else {
                out.append("&amp;");  // an '&' of the text
                afterSpace = false;
                ++i;
                continue;
            }
            i += length;
            textBegins();
            continue;
        }
        length = ReadMarkupTag(markup, i, tag);
        const std::string* source =
            length == 0 || tag.closing || tag.name != "img" ? nullptr : tag.Attribute("src");
        if (source != nullptr && NamesMediaFile(*source)) {
            AppendMediaReference(std::string(mediaFolder) + *source, out);
            i += length;
            textBegins();
            continue;
        }
        const PangoTagRow* const row = length == 0 ? nullptr : TagRowNamed(kPangoTags, tag.name);
        const bool known =
            row != nullptr || (length != 0 && (tag.name == "span" || tag.name == "markup"));
        if (!known) {
            out.append("&lt;");  // a '<' of the text
            afterSpace = false;
            ++i;
            continue;
        }
        i += length;
        if (tag.closing) {
            writer.Close(tag.name);  // or it closes nothing open
        } else if (tag.name != "markup") {
            if (row == nullptr)
                SpanLook(tag, font, span);
            else
                span = StyleLook(row->style);
            if (tag.selfClosing)
                out.append(span.open).append(span.close);
            else
                writer.Open(tag.name, span);
        }
        textBegins();
    }
    writer.Finish();
}

}  // namespace tolvek
