#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The words of the notices the formats' readers give, in the log's language.
namespace tolvek::formattext {

// A dictionary file of media that could not be read where its own index says (the system's
// reason, when it gave one).
std::string MediaArchiveUnreadable(std::string_view reason);

// XML that an XDXF reader cannot go past, and XDXF's own problems.
std::string XmlElementNotClosed(std::string_view name);
inline constexpr const char* kXmlTextTooLong = "XML: слишком длинный текст без разметки";
std::string XmlEndedInside(std::string_view what);
inline constexpr const char* kXmlComment = "комментария «<!--»";
std::string XmlEndedInsideTag(std::string_view quotedTag);
std::string XmlTagNotRead(std::string_view quotedTag);
std::string XmlCloseWithoutOpen(std::string_view name);
std::string XmlCloseNotExpected(std::string_view name, std::string_view expected);
std::string XmlSecondRoot(std::string_view name);
inline constexpr const char* kXdxfNoRoot = "это не XDXF: в файле нет элемента <xdxf>";
std::string XdxfOtherRoot(std::string_view name);
inline constexpr const char* kXdxfArticleWithoutKey = "статья без ключа <k>: пропущена";

// A medium of a Lingvo dictionary whose zlib stream does not inflate.
std::string LsdMediumBroken(std::string_view name);
// A Lingvo dictionary's languages, for its about text.
std::string LsdLanguages(std::string_view source, std::string_view target);

}  // namespace tolvek::formattext
