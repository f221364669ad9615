#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The words of the notices the formats' readers give, in the log's language.
namespace tolvek::formattext {

// A dictionary file of media that could not be read where its own index says (the system's
// reason, when it gave one).
std::string MediaArchiveUnreadable(std::string_view reason);

// A Lingvo sound archive (.lsa) whose index is not as its reader expects, each told at its byte.
inline constexpr const char* kLsaNotArchive = "это не звуковой архив LSA: в начале нет «L9SA»";
std::string LsaIndexCut(std::int64_t offset);
std::string LsaRecordUnknown(std::int64_t offset, unsigned kind);
std::string LsaNameTooLong(std::int64_t offset);
// The Ogg Vorbis stream of its sounds, which starts at `offset`, and why libvorbis refused it.
std::string VorbisNotOpened(std::int64_t offset, std::string_view why);
inline constexpr const char* kVorbisNotVorbis = "это не Ogg Vorbis";
inline constexpr const char* kVorbisBadHeader = "испорчен заголовок Vorbis";
inline constexpr const char* kVorbisVersion = "неизвестная версия Vorbis";
inline constexpr const char* kVorbisHole = "в потоке пропущены страницы Ogg";
inline constexpr const char* kVorbisBroken = "поток испорчен";
inline constexpr const char* kVorbisTooLong = "поток длиннее 2 ГиБ";
inline constexpr const char* kVorbisChannelsChanged = "в потоке сменилось число каналов";
// A sound of frames [first, first + count) of a stream of `total` frames.
std::string VorbisPastEnd(std::uint64_t first, std::uint64_t count, std::uint64_t total);
// The stream ended at frame `at`, before the sound's last, `end`.
std::string VorbisCut(std::uint64_t at, std::uint64_t end);
std::string VorbisBroken(std::uint64_t at, std::string_view why);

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
