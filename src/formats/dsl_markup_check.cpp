/*
 * Checks the markup of a card's body and appends each mistake it finds to a list, with line and
 * column. Line scans one line for bytes that may start markup and hands each "[" to Tag, which
 * reads the name, asks OutOfPlace and Attributes for mistakes, and then opens or closes the tag.
 * The stack of open tags and the zone counters carry over from line to line, so a tag may close on
 * a later line than it opened. Finish must follow a card's last line: it tells what is still open
 * and clears the state for the next card.
 */
#include "formats/dsl_markup_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "formats/dsl_blank.h"
#include "formats/dsl_colours.h"
#include "formats/dsl_languages.h"
#include "formats/dsl_texts.h"

namespace tolvek {
namespace {

using Kind = DslProblem::Kind;
using dsltext::TagAttributes;
using dsltext::TagPlace;
using dsltext::TagShape;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters of a tag's name before its extension digits.
bool IsNameCharacter(char c) {
    return IsLetter(c) || c == '*' || c == '\'' || c == '!';
}

// The result is a view into the same characters, empty when the text is all blanks.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsDslBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsDslBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Selects the branch in Attributes: a colour is one bare word, while a language, reference or URL
// is read as name=value pairs.
enum class Params { None, Colour, Language, Reference, Url };

// The part of a card a tag makes, where other tags may not stand or only some may.
enum class Zone { None, Reference, Url, Media, Preview, Transcription, Indexed };

struct TagRule {
    std::string_view name;
    bool paired = true;  // closed by its own closing tag; [m] and [br] need none
    Params params = Params::None;
    // May open inside itself: a colour inside a colour, a language inside a language.
    bool nests = false;
    Zone zone = Zone::None;
};

// The tags of the format, by their names in lower case (the compiler takes either case).
constexpr TagRule kRules[] = {
    {"b"},
    {"i"},
    {"u"},
    {"sub"},
    {"sup"},
    {"p"},
    {"'"},
    // The format's documentation leaves a secondary part open to the card's end in its own
    // examples: it is told neither as left open nor as opened again.
    {"*", true, Params::None, true},
    {"t", true, Params::None, false, Zone::Transcription},
    {"ex", true, Params::None, false, Zone::Indexed},
    {"com", true, Params::None, false, Zone::Indexed},
    {"trn", true, Params::None, false, Zone::Indexed},
    {"trn1", true, Params::None, false, Zone::Indexed},
    {"!trs"},
    {"s", true, Params::None, false, Zone::Media},
    {"video", true, Params::None, false, Zone::Media},
    {"preview", true, Params::None, false, Zone::Preview},
    {"c", true, Params::Colour, true},
    {"lang", true, Params::Language, true},
    {"ref", true, Params::Reference, false, Zone::Reference},
    {"url", true, Params::Url, false, Zone::Url},
    {"m", false, Params::None, true},
    {"br", false, Params::None, true},
};

// A tag's place in kRules, its name in lower case; "<<" after them all; kNoTag for none.
constexpr std::size_t kAngleReference = std::size(kRules);
// One past "<<", so it names no row of kRules: ZoneOf and NameOf must not be given it. It has to
// fit the bytes of NameIndex and stay below kSlots.
constexpr std::size_t kNoTag = kAngleReference + 1;

// No name of the format is longer than "preview".
constexpr std::size_t kLongestName = 7;

// For each first letter and length the first tag of that name's shape, and for each tag the
// next of its shape ("sub" and "sup" share one): a name is looked up among the one or two
// of its shape.
struct NameIndex {
    // Indexed by the name's first byte, then by its length, hence the row's one extra place:
    // lengths run up to kLongestName itself.
    std::array<std::array<std::uint8_t, kLongestName + 1>, 256> first{};
    std::array<std::uint8_t, std::size(kRules)> next{};
};

constexpr NameIndex kNameIndex = [] {
    NameIndex index;
    // Zero is the place of "b", so an empty entry has to be marked kNoTag explicitly or each
    // unused shape would lead to that tag.
    for (auto& ofLetter : index.first)
        ofLetter.fill(kNoTag);
    index.next.fill(kNoTag);
    // Going backwards and putting each tag at the head of its chain leaves the chains in table
    // order: "sup" is entered first, then "sub" before it, so first gives "sub" and next leads to
    // "sup".
    for (std::size_t slot = std::size(kRules); slot-- > 0;) {
        const std::string_view name = kRules[slot].name;
        std::uint8_t& first = index.first[static_cast<unsigned char>(name[0])][name.size()];
        index.next[slot] = first;
        first = static_cast<std::uint8_t>(slot);
    }
    return index;
}();

// `name` is of 1 to kLongestName characters, in lower case.
constexpr std::size_t SlotNamed(std::string_view name) {
    // An empty name would have no first character to read and a longer one would index outside the
    // row, so Tag checks both before it calls.
    for (std::size_t slot = kNameIndex.first[static_cast<unsigned char>(name[0])][name.size()];
         slot != kNoTag; slot = kNameIndex.next[slot]) {
        const std::string_view rule = kRules[slot].name;
        // The index already matched the first character and the length, so the comparison begins
        // at the second character and needs no bound for the rule's name.
        std::size_t same = 1;
        while (same < name.size() && rule[same] == name[same])
            ++same;
        if (same == name.size()) return slot;
    }
    return kNoTag;
}

constexpr std::string_view NameOf(std::size_t slot) {
    // "<<" has a place but no row in kRules, so it is answered before the table is read.
    return slot == kAngleReference ? "<<" : kRules[slot].name;
}

Zone ZoneOf(std::size_t slot) {
    return slot == kAngleReference ? Zone::Reference : kRules[slot].zone;
}

// The tags the rules name, by their places.
constexpr std::size_t kSub = SlotNamed("sub");
// Worked out at compile time from the table, so rows may be reordered without touching these; a
// name taken out of the table would turn its constant into kNoTag.
constexpr std::size_t kSup = SlotNamed("sup");
constexpr std::size_t kPreview = SlotNamed("preview");
constexpr std::size_t kExclusion = SlotNamed("!trs");
constexpr std::size_t kTranslation = SlotNamed("trn");
constexpr std::size_t kMargin = SlotNamed("m");
constexpr std::size_t kSecondary = SlotNamed("*");

// The bytes that may start markup; the rest of a line is passed over at once.
constexpr std::array<bool, 256> kMarkupStarts = [] {
    // All of these are ASCII, and no byte of a longer UTF-8 character equals an ASCII one, so
    // scanning byte by byte can't stop inside a letter.
    std::array<bool, 256> starts{};
    for (const unsigned char c : {'\\', '[', ']', '<', '>'})
        starts[c] = true;
    return starts;
}();

// Both views point into the tag's own text and are valid only as long as the line is.
struct Attribute {
    std::string_view name;
    std::string_view value;
    // Whether the name is `lower`, in either case.
    bool Named(std::string_view lower) const {
        if (name.size() != lower.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != lower[i]) return false;
        }
        return true;
    }
};

}  // namespace

// `at` is a byte offset in the current line. The line number, the column and the list all come
// from what Line stored, so this may be called only while Line runs; Finish uses Add instead.
void DslMarkupCheck::Report(DslProblem::Kind kind, std::size_t at, std::string text) {
    DslProblem problem;
    problem.kind = kind;
    problem.line = number_;
    problem.column = ColumnOf(at);
    problem.text = std::move(text);
    Add(std::move(problem), *out_);
}

void DslMarkupCheck::Add(DslProblem problem, std::vector<DslProblem>& out) {
    const auto kind = static_cast<std::size_t>(problem.kind);
    // The count goes on past the limit, because Finish tells from it whether a kind has problems
    // that were held back.
    if (++told_[kind] <= kMostToldOfKind) {
        out.push_back(std::move(problem));
        return;
    }
    DslProblem& untold = untold_[kind];
    // The running count is saved before the newer problem overwrites the record, so the record has
    // the last problem's place and the number of all held back: the first past the limit gives 1,
    // the next 2.
    const long long counted = untold.count;
    untold = std::move(problem);
    untold.count = told_[kind] == kMostToldOfKind + 1 ? 1 : counted + 1;
}

long long DslMarkupCheck::ColumnOf(std::size_t at) {
    // Counting goes on from where the last call stopped, which keeps a line with many problems
    // from being counted from its start each time; only an earlier place starts it again.
    if (at < countedTo_) {
        countedTo_ = 0;
        countedColumn_ = static_cast<long long>(indent_) + 1;
    }
    // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing. With an indent of 2
    // and the text "é[b]", counting starts at 3, the two bytes of "é" add 1, and the "[" is at
    // column 4.
    for (; countedTo_ < at && countedTo_ < text_.size(); ++countedTo_)
        if ((static_cast<unsigned char>(text_[countedTo_]) & 0xC0) != 0x80) ++countedColumn_;
    long long column = countedColumn_;
    // Characters cut out of the line before this place are added back, so the column is that of
    // the uncut line. A cut's place includes the indent, `at` does not. The sum stays out of
    // countedColumn_, or the next call would add the cuts twice.
    for (const DslCut& cut : *cuts_)
        if (cut.at <= at + indent_) column += cut.characters;
    return column;
}

void DslMarkupCheck::Count(std::size_t slot, int step) {
    // openOf_ is indexed by these places, so it must have room for "<<" as well as for the table's
    // tags.
    static_assert(kNoTag < kSlots);
    switch (ZoneOf(slot)) {
        case Zone::None:
            break;
        case Zone::Reference:
            // Counters, not flags, since zones can overlap: after "[ref]<<" the count is 2, and
            // ">>" brings it to 1, still inside a reference.
            zones_.reference += step;
            break;
        case Zone::Url:
            zones_.url += step;
            break;
        case Zone::Media:
            zones_.media += step;
            break;
        case Zone::Preview:
            zones_.preview += step;
            break;
        case Zone::Transcription:
            zones_.transcription += step;
            break;
        case Zone::Indexed:
            zones_.indexed += step;
            break;
    }
}

// Returns true when it has reported the tag. It must run before the tag is pushed, or the tag
// would count as standing inside itself. The first zone that applies decides, so a tag gets at
// most one report here.
bool DslMarkupCheck::OutOfPlace(std::size_t slot, std::string_view raw, std::size_t at) {
    // References and URLs may still raise or lower their text.
    const bool script = slot == kSub || slot == kSup;
    TagPlace place;
    if (zones_.reference > 0) {
        if (script) return false;
        // "[ref]" and "<<" share a zone, so either inside the other is told as a nested reference,
        // not merely as a tag in a reference.
        place = ZoneOf(slot) == Zone::Reference ? TagPlace::NestedReference : TagPlace::Reference;
    } else if (zones_.url > 0) {
        if (script) return false;
        place = TagPlace::Url;
    } else if (zones_.preview > 0) {
        // Has to come before the media test: a preview stands inside a media tag, so both counts
        // are above zero there, and the media branch would let a second "[preview]" through.
        place = TagPlace::Preview;
    } else if (zones_.media > 0) {
        if (slot == kPreview) return false;
        place = TagPlace::Media;
    } else if (zones_.transcription > 0) {
        place = TagPlace::Transcription;
    } else if (slot == kPreview) {
        // Reached only when no media tag is open, since the media branch has already let the
        // preview inside one pass.
        place = TagPlace::PreviewOutsideMedia;
    } else if (slot == kExclusion && zones_.indexed == 0) {
        // "[!trs]" needs an open tag of the indexed zone, such as "[trn]" or "[ex]", around it.
        place = TagPlace::ExclusionOutsideIndex;
    } else {
        return false;
    }
    Report(Kind::TagOutOfPlace, at, dsltext::TagOutOfPlace(raw, place));
    return true;
}

// Stops at the first mistake of shape, so one tag gives one report. `slot` must be a row of
// kRules, and `arguments` must have its outer blanks trimmed.
void DslMarkupCheck::Attributes(std::size_t slot, std::string_view raw, std::string_view arguments,
                                std::size_t at) {
    const TagRule& rule = kRules[slot];
    // Returns nothing, so "return bad(...)" reports and leaves the method in one statement.
    auto bad = [&](TagAttributes what) {
        Report(Kind::BadTagAttribute, at, dsltext::BadTagAttribute(raw, what));
    };
    switch (rule.params) {
        case Params::None:
            if (!arguments.empty()) bad(TagAttributes::NoneAllowed);
            return;
        case Params::Colour:
            // "[c]" alone is allowed: the colour may be left out.
            if (arguments.empty()) return;
            // The ends are trimmed, so a blank in here separates two words: "[c red blue]" is told
            // as more than one attribute, not as an unknown colour.
            for (const char c : arguments)
                if (IsDslBlank(c)) return bad(TagAttributes::OnlyOne);
            if (!IsDslColour(arguments))
                Report(Kind::UnknownColour, at, dsltext::UnknownColour(arguments));
            return;
        default:
            break;
    }
    // Every attribute is read for its shape; only the first is wanted past that, the others are
    // too many.
    std::size_t count = 0;
    Attribute first;
    for (std::size_t i = 0; i < arguments.size();) {
        if (IsDslBlank(arguments[i])) {
            ++i;
            continue;
        }
        const std::size_t nameStart = i;
        while (i < arguments.size() && arguments[i] != '=' && !IsDslBlank(arguments[i]))
            ++i;
        const std::string_view attribute = arguments.substr(nameStart, i - nameStart);
        while (i < arguments.size() && IsDslBlank(arguments[i]))
            ++i;
        // The name must be followed by "=", with or without blanks between. In "dict x" the name
        // ends at the blank and "x" follows, so the format is wrong.
        if (i == arguments.size() || arguments[i] != '=') return bad(TagAttributes::BadFormat);
        ++i;
        while (i < arguments.size() && IsDslBlank(arguments[i]))
            ++i;
        // Happens when the text begins with "=", as in "[lang =5]": the name loop stops at once
        // and the "=" is found.
        if (attribute.empty()) return bad(TagAttributes::EmptyName);
        for (const char c : attribute)
            if (!IsLetter(c)) return bad(TagAttributes::BadName);
        std::string_view value;
        if (i < arguments.size() && arguments[i] == '"') {
            // A quoted value may hold blanks and "=". It ends at the next double quote, and the
            // next attribute may follow directly.
            const std::size_t close = arguments.find('"', i + 1);
            if (close == std::string_view::npos) return bad(TagAttributes::QuoteNotClosed);
            value = arguments.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (i < arguments.size() && (arguments[i] == '\'' || arguments[i] == '`')) {
            return bad(TagAttributes::WrongQuotes);
        } else {
            const std::size_t valueStart = i;
            while (i < arguments.size() && !IsDslBlank(arguments[i]))
                ++i;
            value = arguments.substr(valueStart, i - valueStart);
        }
        if (value.empty()) return bad(TagAttributes::EmptyValue);
        // Counting goes on after the first is kept, because the rules below tell none, one and
        // several apart.
        if (count++ == 0) first = {attribute, value};
    }
    if (rule.params == Params::Reference) {
        // A reference may have no attribute at all, or one of the two names. Both together, as in
        // dict="A" target="B", are one too many.
        if (count > 1) return bad(TagAttributes::RefCount);
        if (count == 1 && !first.Named("dict") && !first.Named("target"))
            bad(TagAttributes::Unknown);
        return;
    }
    if (rule.params == Params::Url) {
        if (count > 1) return bad(TagAttributes::OnlyOne);
        if (count == 1 && !first.Named("target")) bad(TagAttributes::Unknown);
        return;
    }
    // Unlike a reference or a URL, a language tag means nothing without its attribute, so none at
    // all is a mistake too.
    if (count == 0) return bad(TagAttributes::Missing);
    if (count > 1) return bad(TagAttributes::OnlyOne);
    const Attribute& language = first;
    if (language.Named("name")) {
        if (!IsDslLanguage(language.value))
            Report(Kind::UnknownTagLanguage, at,
                   dsltext::UnknownTagLanguage(language.value, dsltext::TagLanguage::UnknownName));
        return;
    }
    if (!language.Named("id")) return bad(TagAttributes::Unknown);
    long long id = 0;
    for (const char c : language.value) {
        if (!IsDigit(c))
            return Report(
                Kind::UnknownTagLanguage, at,
                dsltext::UnknownTagLanguage(language.value, dsltext::TagLanguage::NotANumber));
        // Stops growing at 1,000,000 or above, so the value can't pass 9,999,999 and a long row of
        // digits can't overflow. The loop still runs to the end, so a letter after many digits is
        // found.
        if (id < 1'000'000) id = id * 10 + (c - '0');
    }
    if (!IsDslLanguageId(id))
        Report(Kind::UnknownTagLanguage, at,
               dsltext::UnknownTagLanguage(language.value, dsltext::TagLanguage::UnknownId));
}

// `inPlace` is false when the tag was already reported as out of place; it is then pushed without
// a second report for being repeated.
void DslMarkupCheck::OpenTag(std::size_t slot, std::string_view raw, std::size_t at, bool inPlace) {
    const TagRule& rule = kRules[slot];
    // "[m]" and "[br]" never go on the stack, so Finish can't tell them as left open.
    if (!rule.paired) return;
    if (inPlace && !rule.nests && !openOf_[slot].empty())
        Report(Kind::TagRepeated, at, dsltext::TagRepeated(raw));
    Push(slot, at);
}

void DslMarkupCheck::Push(std::size_t slot, std::size_t at) {
    // Keeps the entry's index in open_, taken before the entry is added. Indexes stay valid
    // because open_ loses entries only from its end. The column stays 0 until the end of Line.
    openOf_[slot].push_back(open_.size());
    open_.push_back({slot, number_, at, 0, false});
    Count(slot, 1);
}

bool DslMarkupCheck::Pop(std::size_t slot) {
    // Crossed tags are no mistake of the format: the latest of the name is the one closed. It
    // is marked closed where it stands, so that closing deep in the stack costs no search.
    std::vector<std::size_t>& ofName = openOf_[slot];
    if (ofName.empty()) return false;
    // In "[b][i][/b][/i]", "[/b]" only marks the lower entry, as "[i]" is still open above it;
    // "[/i]" then removes both.
    open_[ofName.back()].closed = true;
    ofName.pop_back();
    // Keeps the last entry of open_ an open one. What is removed here is already gone from
    // openOf_, so no index is left pointing past the end.
    while (!open_.empty() && open_.back().closed)
        open_.pop_back();
    // columned_ is how many entries from the bottom have their column. If it stayed at 3 after the
    // stack fell to 1, the next tags pushed would be taken as done and keep column 0.
    columned_ = std::min(columned_, open_.size());
    Count(slot, -1);
    return true;
}

void DslMarkupCheck::CloseTag(std::size_t slot, std::string_view raw, std::size_t at) {
    // A margin lasts to the next one or the card's end: its closing tag closes what there is.
    if (slot == kMargin) return;
    // "[/br]" always ends up here as a close without an open, since "[br]" is never pushed.
    if (!Pop(slot)) Report(Kind::CloseWithoutOpen, at, dsltext::CloseWithoutOpen(raw));
}

// Returns how many bytes to pass over, at least 1, so the scan in Line always moves on. A tag
// whose shape or name is wrong is reported and neither opens nor closes anything.
std::size_t DslMarkupCheck::Tag(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c == ']') break;
        // An escaped character is passed over, so "\]" doesn't end the tag and "\[" doesn't count
        // as a second bracket.
        if (c == '\\' && end + 1 < text.size()) {
            ++end;
        } else if (c == '[') {
            Report(Kind::MalformedTag, end,
                   dsltext::MalformedTag(text.substr(at, end + 1 - at), TagShape::SecondBracket));
            return end - at;  // the second "[" is read as a tag of its own
        } else if (c == '<' && end + 1 < text.size() && text[end + 1] == '<') {
            Report(Kind::MalformedTag, end,
                   dsltext::MalformedTag(text.substr(at, end + 2 - at), TagShape::ReferenceInName));
            // The length stops short of the "<<", so Line reads it next as the start of a
            // reference.
            return end - at;
        }
    }
    if (end == text.size()) {
        Report(Kind::MalformedTag, at,
               dsltext::MalformedTag(text.substr(at), TagShape::NoClosingBracket));
        return end - at;
    }
    // `raw` keeps the brackets and is what the messages quote; `inside` loses them, and the slash
    // of a closing tag.
    const std::string_view raw = text.substr(at, end + 1 - at);
    std::string_view inside = text.substr(at + 1, end - at - 1);
    const bool closing = !inside.empty() && inside[0] == '/';
    if (closing) inside.remove_prefix(1);
    std::size_t letters = 0;
    while (letters < inside.size() && IsNameCharacter(inside[letters]))
        ++letters;
    // The digits are split from the name: "[m3]" has the name "m" and the extension "3", and "[b]"
    // has an empty extension.
    std::size_t digits = letters;
    while (digits < inside.size() && IsDigit(inside[digits]))
        ++digits;
    if (letters == 0) {
        // "[]", "[/]" and "[ b]" have no name, "[1]" is an unknown tag, and "[#]" has a character
        // no name may hold.
        if (inside.empty() || IsDslBlank(inside[0]))
            Report(Kind::MalformedTag, at, dsltext::MalformedTag(raw, TagShape::NoName));
        else if (IsDigit(inside[0]))
            Report(Kind::UnknownTag, at, dsltext::UnknownTag(raw));
        else
            Report(Kind::MalformedTag, at, dsltext::MalformedTag(raw, TagShape::BadNameCharacter));
        return raw.size();
    }
    // After the name and its digits only a blank or the end may follow, so "[b2x]" and "[c=red]"
    // stop here.
    if (digits < inside.size() && !IsDslBlank(inside[digits])) {
        Report(Kind::MalformedTag, at, dsltext::MalformedTag(raw, TagShape::BadNameCharacter));
        return raw.size();
    }
    // The name is lowered in place, not copied.
    std::array<char, kLongestName> lowered{};
    std::size_t slot = kNoTag;
    // Protects both the buffer and SlotNamed, which takes no longer name; a longer one stays
    // kNoTag and is told as unknown.
    if (letters <= kLongestName) {
        for (std::size_t k = 0; k < letters; ++k) {
            const char c = inside[k];
            lowered[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        slot = SlotNamed(std::string_view(lowered.data(), letters));
    }
    const std::string_view extension = inside.substr(letters, digits - letters);
    const std::string_view arguments = Trimmed(inside.substr(digits));
    if (!extension.empty() && slot != kNoTag) {
        // The name was looked up without its digit, so "[trn1]" was found as "trn". It gets its
        // own place here, and "[trn]" and "[trn1]" don't close each other.
        if (slot == kTranslation && extension.size() == 1 && extension[0] == '1') {
            slot = SlotNamed("trn1");
        } else if (slot == kMargin) {
            // Looks for a nonzero digit before the last one: "12" has one and is reported, "09"
            // and "00" pass. The tag is still handled as a margin.
            if (extension.size() > 1 && extension.find_first_not_of('0') < extension.size() - 1)
                Report(Kind::MalformedTag, at,
                       dsltext::MalformedTag(raw, TagShape::MarginAboveNine));
        } else {
            Report(Kind::MalformedTag, at, dsltext::MalformedTag(raw, TagShape::NameExtension));
            return raw.size();
        }
    }
    if (slot == kNoTag) {
        Report(Kind::UnknownTag, at, dsltext::UnknownTag(raw));
        return raw.size();
    }
    if (closing) {
        // A closing tag with attributes is reported but still closes, so its opening tag isn't
        // told as left open too.
        if (!arguments.empty())
            Report(Kind::BadTagAttribute, at,
                   dsltext::BadTagAttribute(raw, TagAttributes::NoneAllowed));
        CloseTag(slot, raw, at);
    } else if (!OutOfPlace(slot, raw, at)) {
        Attributes(slot, raw, arguments, at);
        OpenTag(slot, raw, at, true);
    } else {
        // Even out of place it goes on the stack, so its closing tag finds it and one mistake
        // isn't told twice. Its attributes are not looked at.
        OpenTag(slot, raw, at, false);
    }
    return raw.size();
}

// `text` comes without its indent, whose length in bytes is `indent`. The text, cuts and list are
// kept by view and pointer for Report and ColumnOf, and need to live only until the call returns.
void DslMarkupCheck::Line(std::string_view text, long long number, std::size_t indent,
                          const std::vector<DslCut>& cuts, std::vector<DslProblem>& out) {
    cuts_ = &cuts;
    text_ = text;
    number_ = number;
    indent_ = indent;
    countedTo_ = 0;
    countedColumn_ = static_cast<long long>(indent) + 1;
    out_ = &out;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        while (i < size && !kMarkupStarts[static_cast<unsigned char>(text[i])])
            ++i;
        if (i == size) break;
        const bool doubled = i + 1 < size && text[i + 1] == text[i];
        switch (text[i]) {
            case '\\':  // an escape: what follows is text
                // A backslash at the very end takes the index one past the size, which the loop's
                // "<" test allows for.
                i += 2;
                break;
            case '[':
                i += Tag(text, i);
                break;
            // The "]" of a tag is passed over by Tag, so one met here closes nothing.
            case ']':
                Report(Kind::MalformedTag, i,
                       dsltext::MalformedTag("]", TagShape::NoOpeningBracket));
                ++i;
                break;
            case '<':
                // A single "<" is plain text. A pair is pushed whether or not OutOfPlace reported
                // it, so that its ">>" finds it.
                if (doubled) {
                    OutOfPlace(kAngleReference, "<<", i);
                    Push(kAngleReference, i);
                    ++i;
                }
                ++i;
                break;
            default:  // '>'
                if (doubled) {
                    if (!Pop(kAngleReference))
                        Report(Kind::CloseWithoutOpen, i, dsltext::CloseWithoutOpen(">>"));
                    ++i;
                }
                ++i;
                break;
        }
    }
    // What this line leaves open is told at the card's end, where its text is gone: its column
    // is counted now.
    for (; columned_ < open_.size(); ++columned_)
        open_[columned_].column = ColumnOf(open_[columned_].at);
}

void DslMarkupCheck::Finish(std::vector<DslProblem>& out) {
    for (const Open& open : open_) {
        // A closed entry can still lie here beneath one that was never closed.
        if (open.closed || open.slot == kSecondary) continue;
        DslProblem problem;
        problem.kind = Kind::TagNotClosed;
        problem.line = open.line;
        problem.column = open.column;
        const std::string name(NameOf(open.slot));
        problem.text =
            dsltext::TagNotClosed(open.slot == kAngleReference ? name : "[" + name + "]");
        // Uses the line and column stored with the tag, since the line it stood on is no longer
        // the current one.
        Add(std::move(problem), out);
    }
    // Each kind's untold ones as one, at the place of the last: counted, not told.
    for (std::size_t kind = 0; kind < told_.size(); ++kind) {
        // Added after the problems told one by one, and only for kinds that went over the limit;
        // with the count set back, each card has the full limit again.
        if (told_[kind] > kMostToldOfKind) out.push_back(std::move(untold_[kind]));
        told_[kind] = 0;
        untold_[kind] = {};
    }
    // open_, openOf_ and columned_ refer to one another by index, so they have to be cleared
    // together.
    open_.clear();
    columned_ = 0;
    for (auto& ofName : openOf_)
        ofName.clear();
    zones_ = {};
}

}  // namespace tolvek
