#pragma once

#include <string>
#include <string_view>

#include "compile/source_finding.h"
#include "platform/ansi_code_page.h"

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

// The longest quote of a source's text in one log line, in characters.
inline constexpr std::size_t kQuoteCharacters = 100;

// The text cut to at most `maxCharacters` characters, "…" standing for the rest, so no log line
// carries a whole file. The text is well-formed UTF-8.
std::string Cut(std::string_view text, std::size_t maxCharacters);

// What a source finding says, with its line ("в линии N"), as one sentence or two; the log
// frames it as a warning, tolvekc --check puts it after "SOURCE:LINE: предупреждение: ".
std::string FindingText(const SourceFinding& finding);
// The finding as the compile logs it: a framed "Внимание: " entry, or a note standing alone.
std::string SourceFindingEntry(const SourceFinding& finding);

// The ANSI code page and where it comes from: "windows-1251 (по LANG=ru_RU.UTF-8)", or on
// Windows "windows-1251 (кодовая страница ANSI системы)".
std::string AnsiCodePageOrigin(const tolvek::AnsiCodePageOrigin& origin);
// The line that tells which ANSI code page decodes the source and why.
std::string AnsiCodePageNote(const tolvek::AnsiCodePageOrigin& origin);

// A word or definition that SQLite refused, stored as empty text in its place: SQLite's
// "Ошибка " code ": " message, then which line it was.
std::string RefusedRow(int code, std::string_view message, std::string_view rowNoun,
                       long long lineNumber);

// The entry counts agree but the source is no longer the file the words pass read.
std::string SourceReplaced(long long entries, std::string_view consequence);

// The media lines stand alone, without the frame: "файл не существует: " name, and
// "Файл " name " добавлен успешно.".
std::string MediaMissing(std::string_view mediaName);
std::string MediaStored(std::string_view mediaName);

}  // namespace tolvek::logtext
