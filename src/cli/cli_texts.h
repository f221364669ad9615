#pragma once

#include <string>
#include <string_view>

namespace tolvek::clitext {

// ---- Writing outputs: what --convert and --export refuse and why ----

inline constexpr std::string_view kConvertedNotWritten = "Источник не записан";
inline constexpr std::string_view kIsTheSource = "это исходный файл";
inline constexpr std::string_view kIsTheExportedDictionary = "это выгружаемый словарь";
inline constexpr std::string_view kExistsUseForce = "файл существует; заменить его: --force";
// Even with --force: renaming a finished file over a device or a pipe would replace the node
// itself (as root, /dev/null).
inline constexpr std::string_view kNotARegularOutput =
    "это не обычный файл, а запись заменила бы его самого (даже с --force)";
// "Не удалось записать файл "PATH": REASON", unframed.
std::string WriteFailure(std::string_view path, std::string_view reason);
// Two media names, or a media name and a file of the export, that the target folder's file
// system would take for one name.
std::string CaseClash(std::string_view first, std::string_view second);
// A media name whose folder part is a file the export writes.
std::string FolderIsAFile(std::string_view mediaName, std::string_view file);
inline constexpr std::string_view kExportNotStarted = "выгрузка не начата, ничего не записано";

// ---- end of writing outputs ----

}  // namespace tolvek::clitext
