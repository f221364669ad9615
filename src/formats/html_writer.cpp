/*
 * Makes the opening and closing HTML of styles, colours and indents, and keeps a stack of the open
 * ones so that the output nests properly even when the source's tags cross. The live looks are the
 * first `depth_` slots of `open_`; beyond a bound, further ones are only counted by name in
 * `unwritten_`. Suspend and Resume write the closings and openings of the live looks without
 * changing the stack, while Finish also empties it. References to media and headwords are written
 * apart from that stack.
 */
#include "formats/html_writer.h"

#include <array>

#include "formats/markup_tag.h"
#include "formats/media_markup.h"

namespace tolvek {
namespace {

// Every style of HtmlStyle, the last being Reference.
constexpr std::size_t kStyles = static_cast<std::size_t>(HtmlStyle::Reference) + 1;

HtmlLook Tag(std::string_view name) {
    HtmlLook look;
    look.open.append("<").append(name).append(">");
    look.close.append("</").append(name).append(">");
    return look;
}

HtmlLook MadeStyleLook(HtmlStyle style) {
    switch (style) {
        case HtmlStyle::Bold:
        case HtmlStyle::Translation:
            return Tag("b");
        case HtmlStyle::Italic:
            return Tag("i");
        case HtmlStyle::Underline:
            return Tag("u");
        case HtmlStyle::Strike:
            return Tag("s");
        case HtmlStyle::Subscript:
            return Tag("sub");
        case HtmlStyle::Superscript:
            return Tag("sup");
        case HtmlStyle::Small:
            return Tag("small");
        case HtmlStyle::Big:
            return Tag("big");
        case HtmlStyle::Teletype:
            return Tag("tt");
        case HtmlStyle::Quotation:
            return Tag("blockquote");
        case HtmlStyle::Label:
            return {"<i><font color='" + std::string(kDefaultColour) + "'>", "</font></i>"};
        case HtmlStyle::Stress:
            return {"<font color='red'>", "</font>"};
        case HtmlStyle::Example:
            return {"<font color='gray'>", "</font>"};
        // These two have an empty look: opening or closing them writes nothing.
        case HtmlStyle::Comment:
        case HtmlStyle::Reference:
            return {};
    }
    return {};
}

}  // namespace

// The table is built once, at the first call, and lives to the program's end, so a reference from
// here may be given to OpenLasting.
const HtmlLook& StyleLook(HtmlStyle style) {
    static const auto looks = [] {
        std::array<HtmlLook, kStyles> made;
        for (std::size_t i = 0; i < kStyles; ++i)
            made[i] = MadeStyleLook(static_cast<HtmlStyle>(i));
        return made;
    }();
    return looks[static_cast<std::size_t>(style)];
}

HtmlLook ColourLook(std::string_view colour) {
    std::string html = HtmlColour(colour);
    // A colour that HtmlColour turns into nothing is shown in the default one.
    if (html.empty()) html = kDefaultColour;
    return {"<font color='" + html + "'>", "</font>"};
}

HtmlLook IndentLook(int em) {
    if (em <= 0) return {"<div>", "</div>"};
    return {"<div style='margin-left:" + std::to_string(em) + "em'>", "</div>"};
}

// The indent is clamped to the table: -3 gives the look of 0, and anything above kMostSharedIndent
// gives the look of that bound. IndentLook has no upper bound.
const HtmlLook& SharedIndentLook(int em) {
    static const auto looks = [] {
        std::array<HtmlLook, kMostSharedIndent + 1> made;
        for (int i = 0; i <= kMostSharedIndent; ++i)
            made[static_cast<std::size_t>(i)] = IndentLook(i);
        return made;
    }();
    return looks[static_cast<std::size_t>(em < 0                   ? 0
                                          : em > kMostSharedIndent ? kMostSharedIndent
                                                                   : em)];
}

HtmlWriter::Open_& HtmlWriter::Slot(std::string_view name, const HtmlLook& look) {
    out_.append(look.open);
    // `open_` never shrinks when a look closes; it grows only when the depth reaches a new high.
    if (depth_ == open_.size()) open_.emplace_back();
    // Assigned, not moved: the slot keeps its room for the next look opened at its depth.
    Open_& slot = open_[depth_++];
    slot.name.assign(name);
    return slot;
}

// True means that the look is past the bound and has been counted, so the caller must write
// nothing. Without the count, its later close would end a written look of the same name.
bool HtmlWriter::KeptUnwritten(std::string_view name) {
    if (depth_ < kMostOpenLooks) return false;
    for (auto& [unwrittenName, count] : unwritten_)
        if (SameTagName(unwrittenName, name)) {
            ++count;
            return true;
        }
    unwritten_.emplace_back(std::string(name), 1);
    return true;
}

// Copies the look into the slot, so a temporary, such as what ColourLook returns, will do.
void HtmlWriter::Open(std::string_view name, const HtmlLook& look) {
    if (KeptUnwritten(name)) return;
    Open_& slot = Slot(name, look);
    // The slot may still point to a lasting look from its earlier use.
    slot.lasting = nullptr;
    slot.own.open.assign(look.open);
    slot.own.close.assign(look.close);
}

// Keeps only the address, which spares copying the strings; the look must outlive its time on the
// stack, so never pass a temporary.
void HtmlWriter::OpenLasting(std::string_view name, const HtmlLook& look) {
    if (KeptUnwritten(name)) return;
    Slot(name, look).lasting = &look;
}

bool HtmlWriter::Close(std::string_view name) {
    // Those past the bound were opened last, so a close ends one of them first.
    for (auto& [unwrittenName, count] : unwritten_)
        if (count > 0 && SameTagName(unwrittenName, name)) {
            --count;
            return true;
        }
    // `k` is the position, counted from 1, of the innermost open look of that name; 0 means none
    // is open, and then nothing is written.
    std::size_t k = depth_;
    while (k > 0 && !SameTagName(open_[k - 1].name, name))
        --k;
    if (k == 0) return false;
    // With b, i and u open, closing b gives k = 1: the closings of u, i and b are written, then i
    // and u are opened again.
    for (std::size_t j = depth_; j >= k; --j)
        out_.append(open_[j - 1].look().close);
    // The crossed looks, opened after it, open again in their order.
    for (std::size_t j = k; j < depth_; ++j) {
        out_.append(open_[j].look().open);
        // Each swap moves the closed look one place up, so b, i, u becomes i, u, b, and lowering
        // the depth drops b while its slot stays for reuse.
        std::swap(open_[j - 1], open_[j]);
    }
    --depth_;
    return true;
}

void HtmlWriter::Finish() {
    // The closings must be written before the depth is zeroed, as Suspend goes by it.
    Suspend();
    depth_ = 0;
    unwritten_.clear();
}

void HtmlWriter::Suspend() {
    // Innermost first, so that the tags nest; Resume goes the other way and restores the same
    // order.
    for (std::size_t j = depth_; j > 0; --j)
        out_.append(open_[j - 1].look().close);
}

void HtmlWriter::Resume() {
    for (std::size_t j = 0; j < depth_; ++j)
        out_.append(open_[j].look().open);
}

bool AppendMediaReference(std::string_view name, std::string& out) {
    // A name that cannot stand in a reference still reaches the reader as text, and false tells
    // the caller that no reference was made. NamesMediaFile relies on this result to judge a name.
    if (!IsWritableMediaName(name)) {
        AppendPlainTextAsHtml(name, out, false);
        return false;
    }
    out.append(kMediaOpen).append(name).append(kMediaClose);
    return true;
}

void AppendReference(std::string_view text, std::string& out) {
    const HtmlLook& look = StyleLook(HtmlStyle::Reference);
    out.append(look.open);
    // The text is escaped, so markup characters in a headword show as themselves.
    AppendEscapedHtml(text, out);
    out.append(look.close);
}

}  // namespace tolvek
