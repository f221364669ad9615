#pragma once

#include <string>
#include <string_view>

// The window's words for the user beyond its description's captions (form1_description.h):
// what its compile thread logs of its own, its error boxes, the help page's failures.
namespace tolvek::windowtext {

// What failed before a compile could start, for the log's file failure entry.
inline constexpr std::string_view kProgramFolderNotCurrent =
    "Не удалось сделать папку программы текущей";
inline constexpr std::string_view kDictionariesFolderNotMade = "Не удалось создать папку словарей";

// The log line after "Всё готово.": where the compiled file went, its path follows.
inline constexpr std::string_view kDictionaryFileLine = "Файл словаря: ";

// The error box's first line when the system refuses the compile's thread; its reason follows.
inline constexpr std::string_view kThreadNotStarted = "Не удалось создать поток компиляции.";

// What the window says where the help page is not there, or the system could not open it;
// `page` and `reason` UTF-8.
std::string HelpPageNotFound(const std::string& page);
std::string HelpPageNotOpened(const std::string& page, const std::string& reason);

}  // namespace tolvek::windowtext
