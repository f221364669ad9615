#pragma once

#include <string>
#include <string_view>

// What the DSL import tells the author, in the log's language: each text in one place, so that
// every kind of problem reads alike wherever it is met.
namespace tolvek::dsltext {

// A line as a message quotes it: «…», at most 60 bytes, cut at a character's start.
std::string Quoted(std::string_view text);

std::string BodyWithoutHeadword(std::string_view line);
std::string HeadwordWithoutBody(std::string_view headword);
std::string NothingToFind(std::string_view headword);
std::string CommentNotClosed();
// A blank line between a card's headwords, between them and its body, or inside its body: the
// format's own compiler drops the card, the import reads on.
std::string BlankLineInCard(bool inBody);
std::string IncludeMissing(std::string_view name, std::string_view reason);
std::string IncludeRecursive(std::string_view name);
std::string IncludeRepeated(std::string_view name);
std::string IncludeEmptyName();
std::string UnknownCodePage(std::string_view value);
std::string UnknownLanguage(std::string_view directive, std::string_view value);
std::string UnknownDirective(std::string_view keyword);
std::string BadBytes();
// A reference whose word is no headword of the dictionary (empty: one of many, not quoted).
std::string SuspendedReference(std::string_view word);

// The body's markup; `tag` is the tag as written, "[b]" or "[/b]".
std::string TagNotClosed(std::string_view tag);
std::string CloseWithoutOpen(std::string_view tag);
std::string UnknownTag(std::string_view tag);
std::string UnknownColour(std::string_view colour);
std::string TagRepeated(std::string_view tag);
// Where a tag may not stand: inside a reference, a URL, media, a preview, a transcription; a
// reference inside a reference; "[preview]" outside media; "[!trs]" outside the zones indexed.
enum class TagPlace {
    Reference,
    Url,
    Media,
    Preview,
    Transcription,
    NestedReference,
    PreviewOutsideMedia,
    ExclusionOutsideIndex
};
std::string TagOutOfPlace(std::string_view tag, TagPlace place);
// What is wrong with a tag's name or brackets.
enum class TagShape {
    NoName,
    BadNameCharacter,
    NameExtension,
    MarginAboveNine,
    SecondBracket,
    NoClosingBracket,
    NoOpeningBracket,
    ReferenceInName
};
std::string MalformedTag(std::string_view tag, TagShape shape);
// What is wrong with a tag's attributes.
enum class TagAttributes {
    Missing,
    NoneAllowed,
    OnlyOne,
    RefCount,
    Unknown,
    EmptyName,
    BadName,
    EmptyValue,
    QuoteNotClosed,
    WrongQuotes,
    BadFormat
};
std::string BadTagAttribute(std::string_view tag, TagAttributes what);
// "[lang name=…]" of a name not known, "[lang id=…]" of no number or an unknown one.
enum class TagLanguage { UnknownName, NotANumber, UnknownId };
std::string UnknownTagLanguage(std::string_view value, TagLanguage what);
// Mistakes of headwords, cards and the header that the format's compiler tells. `headword` is
// the line as written; `place` where something was met before, as Place words it.
std::string Place(std::string_view file, long long line);
std::string OptionalNotClosed(std::string_view headword);
std::string UnsortedNotClosed(std::string_view headword);
std::string OptionalNotOpened(std::string_view headword);
std::string UnsortedNotOpened(std::string_view headword);
std::string OptionalReopened(std::string_view headword);
std::string UnsortedReopened(std::string_view headword);
std::string OnlyOptional(std::string_view headword);
std::string EmptyUnsorted(std::string_view headword);
std::string TagInHeadword(std::string_view tag);
std::string HeadwordTooLong(std::string_view headword, std::size_t characters);
std::string HeadwordTwiceInCard(std::string_view word);
std::string HeadwordRepeated(std::string_view place);
std::string BackslashAtLineEnd();
std::string CommentNotOpened();
std::string WordTooLong(std::string_view word, std::size_t characters);
std::string HashInLine();
std::string DirectiveNotAtStart(std::string_view keyword);
std::string AtMisplaced();
std::string SubcardEmpty(std::string_view heading);
std::string SubcardNotClosed(std::string_view heading);
std::string SubheadingEmpty();
std::string TildeWithoutText(std::string_view headword);
std::string DirectiveMissing(std::string_view keyword);
std::string NameTooLong(std::size_t characters);
std::string DirectiveValueEmpty(std::string_view keyword);
std::string ValueNotQuoted(std::string_view keyword);
std::string DirectiveEmpty();
std::string DirectiveMalformed(std::string_view keyword);
std::string DirectiveRepeated(std::string_view keyword, std::string_view kept);

// Why a ZIP archive of media gives nothing.
inline constexpr std::string_view kNotZip = "это не архив ZIP";
inline constexpr std::string_view kBrokenZip = "архив ZIP повреждён";
inline constexpr std::string_view kZipMethod = "файл в архиве сжат способом, который не читается";
inline constexpr std::string_view kMemberGone = "файла больше нет в архиве";
// Why an included file is not read.
inline constexpr std::string_view kIncludeOutside = "он вне папки словаря";

}  // namespace tolvek::dsltext
