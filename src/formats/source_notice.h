#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvek {

// What a format's reading met that gives no entry, or gives one the author would not expect:
// one kind each, worded by the compile's texts module (a new kind is one entry here, its id in
// source_notice.cpp and its text in log_texts.cpp). What every text file may show (lines not in
// UTF-8, missing media) is found above this layer, from the file's bytes and the entries.
enum class NoticeKind {
    // DSL references:
    DslSuspendedReference,  // a reference ("<<…>>", "[ref]") to a word that is no headword

    DslBodyWithoutHeadword,  // indented lines that follow no headword
    DslHeadwordWithoutBody,  // headword lines that an empty line or the end follows
    DslNothingToFind,        // a headword that is all unsorted part
    DslCommentNotClosed,     // "{{" without "}}" to the end
    DslBlankLineInCard,      // among the headwords, between them and the body, or in the body
    DslIncludeMissing,       // "#INCLUDE" of a file that does not open
    DslIncludeRecursive,     // "#INCLUDE" of a file being read
    DslIncludeRepeated,      // "#INCLUDE" of a file read already
    DslUnknownCodePage,      // "#SOURCE_CODE_PAGE" of a name the format does not know
    DslUnknownLanguage,      // "#INDEX_LANGUAGE" or "#CONTENTS_LANGUAGE" likewise
    DslUnknownDirective,     // a header line whose keyword the format does not know
    // A card body's markup, as the format's compiler checks it
    DslTagNotClosed,        // an open tag without its closing one to the card's end
    DslCloseWithoutOpen,    // a closing tag (or ">>") that closes nothing open
    DslUnknownTag,          // a tag of a name the format does not know
    DslUnknownColour,       // "[c name]" of a colour the format does not know
    DslTagOutOfPlace,       // a tag where the format allows none, or not that one
    DslTagRepeated,         // a tag opened again inside itself
    DslMalformedTag,        // no name, a bad character in it, a "[" or "]" without its pair
    DslBadTagAttribute,     // a tag's attributes missing, unknown, empty or badly quoted
    DslUnknownTagLanguage,  // "[lang]" of a language the format does not know
    // Mistakes of DSL headwords, cards and the header that the format's compiler tells
    DslOptionalNotClosed,    // "(" without ")" in a headword
    DslUnsortedNotClosed,    // "{" without "}" in a headword
    DslOptionalNotOpened,    // ")" without "(" in a headword
    DslUnsortedNotOpened,    // "}" without "{" in a headword
    DslOptionalReopened,     // "(" inside an optional part
    DslUnsortedReopened,     // "{" inside an unsorted part
    DslOnlyOptional,         // a headword that is all optional part
    DslTagInHeadword,        // a tag that works in bodies only ([b], [i], [u], [m])
    DslEmptyUnsorted,        // "{}" in a headword
    DslHeadwordTooLong,      // a headword of more than 246 characters
    DslHeadwordTwiceInCard,  // a headword twice in one card
    DslHeadwordRepeated,     // a headword of an earlier card again
    DslBackslashAtLineEnd,   // "\\" that ends a line: it escapes nothing
    DslCommentNotOpened,     // "}}" without "{{"
    DslWordTooLong,          // a word of a body of more than 255 characters
    DslHashInLine,           // "#" after a line's start, not escaped
    DslDirectiveNotAtStart,  // a directive after a card of its file
    DslAtMisplaced,          // "@" that opens no sub-card, not escaped
    DslSubcardEmpty,         // a sub-card ("@") without lines
    DslSubcardNotClosed,     // sub-cards that no lone "@" closes
    DslSubheadingEmpty,      // a lone "@" that closes no sub-card
    DslTildeWithoutText,     // "~" where the headword has no text
    DslDirectiveMissing,     // no #NAME, #INDEX_LANGUAGE or #CONTENTS_LANGUAGE
    DslNameTooLong,          // a #NAME of more than 255 characters
    DslDirectiveValueEmpty,  // a directive with an empty value
    DslValueNotQuoted,       // a directive's value not in quotes
    DslDirectiveEmpty,       // a lone "#"
    DslDirectiveMalformed,   // a directive line of no known form
    DslDirectiveRepeated,    // a directive given again with another value
    BadBytes,                // bytes that are no text in the file's encoding, shown as U+FFFD
    XdxfArticleWithoutKey,   // an <ar> without a <k>: skipped
    TabLineWithoutTab,       // a line of a tab file without a TAB: a word without definition
    MdxLinkToNoKey,          // an article (`quote`: its word) links (@@@LINK) to no key
                             // (`detail`)
    MdxLinksInACircle,       // an article's (`quote`: its word) links lead round in a circle
    BglEntryCutShort,        // an entry record that ends before its parts: skipped
    DictzipChunkOverlong,    // a dictzip chunk that inflates past its `value` bytes: cut there
    NoEntries,               // a source with bytes and no entry (`of`: the kind that took them)
    MoreOfKind,              // `value` more of `of` than were reported one by one
};
inline constexpr int kNoticeKinds = static_cast<int>(NoticeKind::MoreOfKind) + 1;

// An error is what the format's own tools refuse, a warning what they take but the author most
// likely did not mean. Either is told and the reading goes on with what it could read; --check
// fails on either, a compile with --strict too. Only a source without entries writes nothing.
enum class NoticeSeverity { Error, Warning };

// One notice as data: its kind and severity, where it is, and the text it is about.
struct SourceNotice {
    NoticeKind kind = NoticeKind::BadBytes;
    NoticeSeverity severity = NoticeSeverity::Warning;
    std::string path;          // UTF-8
    long long line = 0;        // 1-based; 0 when unknown
    long long column = 0;      // 1-based, in characters of the line; 0 when unknown
    std::int64_t offset = -1;  // the byte of the file, when known
    // The text it is about, cut to NoticeQuote's length; control characters as they are (the
    // texts module shows them by their codes).
    std::string quote;
    std::string detail;
    long long value = 0;
    NoticeKind of = NoticeKind::BadBytes;
    // The words, when a format's own texts module gave them (DSL's); empty, the compile's texts
    // word the kind.
    std::string text;
    // How many of its kind it stands for: a format that meets too many to hand on one by one
    // hands the rest as one, counted but not told.
    long long count = 1;
};

// The longest quote of a notice, in characters: as long as the log's quotes.
inline constexpr std::size_t kNoticeQuoteCharacters = 100;

// Well-formed UTF-8 `text` cut to at most `maxCharacters` characters, "…" standing for the rest.
std::string CutToCharacters(std::string_view text, std::size_t maxCharacters);
// `text` cut to kNoticeQuoteCharacters characters; leading blanks dropped.
std::string NoticeQuote(std::string_view text);

// Whether a notice of the kind stands for text that gave no entry (a card without body, an
// article without key), the likeliest reason why a source gave none.
bool NoticeLosesText(NoticeKind kind);

// The kind as editors and build scripts match it: "dsl-body-without-headword" and the like.
std::string_view NoticeKindId(NoticeKind kind);

}  // namespace tolvek
