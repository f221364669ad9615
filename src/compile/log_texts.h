#pragma once

#include <string>
#include <string_view>

// The texts a run logs. Warnings and error entries share one frame: CR LF, a rule of 47
// hyphen-minus, CR LF, the text, CR LF, the rule, CR LF.
namespace tolvek::logtext {

inline constexpr std::string_view kAddingWords = "добавляем слова и их индексы.";
inline constexpr std::string_view kAddingDefinitions = "добавляем определения слов.";
inline constexpr std::string_view kAllDone = "Всё готово.";
inline constexpr std::string_view kAddingMultimedia = "Добавляем файлы мультимедиа.";

std::string Framed(std::string_view text);

// The entry of a failed database step: "Ошибка " code ": " message, framed.
std::string SqliteError(int code, std::string_view message);

// A failure that ends the run: what failed, then SQLite's code and message, framed.
std::string SqliteFailure(std::string_view whatFailed, int code, std::string_view message);

// A failure of the source or another file: what failed, the path and the system's reason.
std::string FileFailure(std::string_view whatFailed, std::string_view path,
                        std::string_view reason);

// A pass that met other entries than the words pass counted: it stops at `wordsRead` entries,
// so `entriesRead == wordsRead` means the source has more. `consequence`, when given, follows
// as its own sentence.
std::string SourceChanged(long long wordsRead, long long entriesRead, std::string_view entriesNoun,
                          std::string_view consequence = {});

// The empty-word warning for the word line `lineNumber`, quoting the previous word.
std::string EmptyWordWarning(std::string_view previousWord, long long lineNumber);

// The empty-definition warning for the definition line `lineNumber`, quoting the word as read.
std::string EmptyDefinitionWarning(std::string_view word, long long lineNumber);

// The media lines stand alone, without the frame: "файл не существует: " name, and
// "Файл " name " добавлен успешно.".
std::string MediaMissing(std::string_view mediaName);
std::string MediaStored(std::string_view mediaName);

}  // namespace tolvek::logtext
