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

// Why a ZIP archive of media gives nothing.
inline constexpr std::string_view kNotZip = "это не архив ZIP";
inline constexpr std::string_view kBrokenZip = "архив ZIP повреждён";
inline constexpr std::string_view kZipMethod = "файл в архиве сжат способом, который не читается";
inline constexpr std::string_view kMemberGone = "файла больше нет в архиве";
// Why an included file is not read.
inline constexpr std::string_view kIncludeOutside = "он вне папки словаря";

}  // namespace tolvek::dsltext
