#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compile/property_lengths.h"
#include "compile/source_finding.h"
#include "formats/entry_source.h"
#include "platform/ansi_code_page.h"
#include "platform/local_date_time.h"

// The texts a run logs. Warnings and error entries share one frame: CR LF, a rule of 47
// hyphen-minus, CR LF, the text, CR LF, the rule, CR LF.
namespace tolvek {
struct Diagnostic;
}

namespace tolvek::logtext {

inline constexpr std::string_view kAddingWords = "добавляем слова и их индексы.";
inline constexpr std::string_view kAddingDefinitions = "добавляем определения слов.";
inline constexpr std::string_view kAllDone = "Всё готово.";
inline constexpr std::string_view kAddingMultimedia = "Добавляем файлы мультимедиа.";

std::string Framed(std::string_view text);

// The window's first line of each compile, so that one compile's lines stand apart from the
// last one's: the source and the local time, "Компиляция \"PATH\", 05.03.2012 09:07:02.".
std::string CompileStarted(std::string_view sourcePath, const LocalDateTime& at);

// Compile pressed for a source that is not there: where it was looked for, framed.
std::string SourceNotFound(std::string_view path);

// The last entry of a compile that wrote no dictionary, framed: "Файл словаря не записан.",
// or with `why` "Файл словаря не записан: " why ".".
std::string NotWritten(std::string_view why = {});

// The entry of a failed database step: "Ошибка " code ": " message, framed.
std::string SqliteError(int code, std::string_view message);

// A failure that ends the run: what failed, then SQLite's code and message, framed.
std::string SqliteFailure(std::string_view whatFailed, int code, std::string_view message);

// A failure of the source or another file: what failed, the path and the system's reason.
std::string FileFailure(std::string_view whatFailed, std::string_view path,
                        std::string_view reason);

// What failed with a source the system could not read: "Не удалось открыть исходный файл" and
// the like.
std::string_view FailedStepText(SourceFailure::Step step);

// A source that could not be read: the system's failure as FileFailure gives it ("Не удалось
// открыть исходный файл" and the like), or what is wrong in a dictionary and where.
std::string SourceFailureEntry(const SourceFailure& failure);
// The same unframed, for tolvekc --check.
std::string SourceFailureText(const SourceFailure& failure);
// What is wrong in a dictionary, without where: "индекс обрывается: …" and the like.
std::string SourceProblemText(const SourceFailure& failure);

// The line before the words pass of a dictionary in another format than three lines: which
// format, which encoding, and, when the format fixes it, that the chosen one was not used.
std::string SourceFormatNote(const SourceDescription& source, SourceEncoding chosen,
                             int chosenCodePage);

// What a notice of a format's reading says, without where: one sentence without its full stop.
std::string NoticeMessage(const SourceNotice& notice);
// The notice with where it is (the file, its line or byte) before the message.
std::string SourceNoticeText(const SourceNotice& notice);
// The message of a notice's diagnostic line: its byte when no line is known, the message, a
// full stop.
std::string NoticeDiagnosticText(const SourceNotice& notice);
// The notice as the log frames it: a "Внимание: " entry, or an error entry.
std::string SourceNoticeEntry(const SourceNotice& notice);

// What the log calls a format: "StarDict", "dictd", "файл с табуляциями"...
std::string_view FormatTitle(SourceFormat format);

// The pass after the words pass that found the source changed.
enum class LaterPass { Definitions, Multimedia };

// A pass that met other entries than the words pass counted: it stops at `wordsRead` entries,
// so `entriesRead == wordsRead` means the source has more; then what follows for the pass.
std::string SourceChanged(long long wordsRead, long long entriesRead, LaterPass pass);

// The empty-word warning for the word line `lineNumber`, quoting the previous word.
std::string EmptyWordWarning(std::string_view previousWord, long long lineNumber);

// The empty-definition warning for the definition line `lineNumber`, quoting the word as read.
std::string EmptyDefinitionWarning(std::string_view word, long long lineNumber);

// The longest quote of a source's text in one log line, in characters.
inline constexpr std::size_t kQuoteCharacters = kNoticeQuoteCharacters;

// The text cut to at most `maxCharacters` characters, "…" standing for the rest, so no log line
// carries a whole file. The text is well-formed UTF-8.
std::string Cut(std::string_view text, std::size_t maxCharacters);

// Source text as a message quotes it: cut to `maxCharacters`, then its control characters shown
// by their codes ("\x07"), so a quote never rings, moves the cursor or ends a C string.
std::string Quote(std::string_view text, std::size_t maxCharacters = kQuoteCharacters);

// What a source finding says, with its line ("в линии N"), as one sentence or two; the log
// frames it as a warning, tolvekc --check puts it after "SOURCE:LINE: предупреждение: ".
std::string FindingText(const SourceFinding& finding);
// The finding as the compile logs it: a framed "Внимание: " entry, or a note standing alone.
std::string SourceFindingEntry(const SourceFinding& finding);
// The finding as a line editors and build tools jump from: "SOURCE:LINE: предупреждение: "
// (or "примечание: ") and FindingText. `shownSource`: the source as the user named it, made
// fit to show.
std::string SourceFindingDiagnostic(std::string_view shownSource, const SourceFinding& finding);
// Any diagnostic as that line: "FILE:LINE:COLUMN: ошибка: " (or "предупреждение: ",
// "примечание: ") and its message, the line and column left out when unknown. `shownPath`:
// the file as the user named it, when the diagnostic is about it; else its own path.
std::string DiagnosticLine(const Diagnostic& diagnostic, std::string_view shownPath);

// The ANSI code page and where it comes from: "windows-1251 (по LANG=ru_RU.UTF-8)", or on
// Windows "windows-1251 (кодовая страница ANSI системы)".
std::string AnsiCodePageOrigin(const tolvek::AnsiCodePageOrigin& origin);
// The line that tells which ANSI code page decodes the source and why.
std::string AnsiCodePageNote(const tolvek::AnsiCodePageOrigin& origin);
// A code page the user named rather than the locale giving it: "koi8-r (задана явно)", and the
// line that tells that it decodes the source.
std::string NamedCodePage(int codePage);
std::string NamedCodePageNote(int codePage);

// A word (`word`) or definition that SQLite refused, stored as empty text in its place:
// SQLite's "Ошибка " code ": " message, then which line it was.
std::string RefusedRow(int code, std::string_view message, bool word, long long lineNumber);
// A property the properties row cannot hold, named as the window labels it, with how long it
// may be: the compile ends before its words.
std::string PropertyTooLongEntry(const PropertyOverLimit& over);

// The words (`words`) or definitions not stored: SQLite rolled their transaction back after a
// write error, or refused even the empty text in place of a refused row.
std::string RowsRolledBack(bool words);
std::string EmptyRowRefused(bool words);

// A step of a compile's database work whose failure ends it: what failed, before SQLite's
// code and message.
enum class DatabaseStep {
    BeginWords,
    CommitWords,
    BeginDefinitions,
    CommitDefinitions,
    BeginProperties,
    WriteProperties,
    CommitProperties,
};
std::string_view DatabaseStepText(DatabaseStep step);

inline constexpr std::string_view kCreatingDictionaryFailed = "Не удалось создать файл словаря";
// A converted source that could not be written.
inline constexpr std::string_view kWritingFileFailed = "Не удалось записать файл";

// What only an exhausted resource brings (a line larger than memory), framed.
std::string InternalError(std::string_view what);

// The entry counts agree but the source is no longer the file the words pass read.
std::string SourceReplaced(long long entries, LaterPass pass);

// The multimedia pass's failures: what failed, before SQLite's or the system's reason.
inline constexpr std::string_view kCommittingMediaFailed =
    "Не удалось сохранить файлы мультимедиа (COMMIT)";
inline constexpr std::string_view kReadingMediaFailed = "Не удалось прочитать файл мультимедиа";
// "Не удалось сохранить файл мультимедиа \"NAME\"", the name as the source gives it.
std::string MediaNotStored(std::string_view mediaName);
// The same for a file larger than SQLite stores: its size follows, "(N байт)".
std::string MediaTooLarge(std::string_view mediaName, std::uint64_t bytes);
// The compiled file, opened again for the media: "Не удалось открыть файл словаря \"PATH\" для
// мультимедиа".
std::string OpeningForMediaFailed(std::string_view dictionaryPath);

// The media lines stand alone, without the frame: "файл не существует: " name, and
// "Файл " name " добавлен успешно.".
std::string MediaMissing(std::string_view mediaName);
// After ten of them in tolvekc --check: how many more media references store nothing.
std::string MoreMediaMissing(long long count);
std::string MediaStored(std::string_view mediaName);
// A dictionary format's media: where each was found when not beside the dictionary (the name
// of its folder or archive there, the same on every system), where one was looked for, and one
// whose name leads out of the dictionary's folder.
std::string MediaStoredFrom(std::string_view mediaName, std::string_view place, bool archive);
std::string MediaMissingFrom(std::string_view mediaName,
                             const std::vector<std::filesystem::path>& looked);
std::string MediaOutside(std::string_view mediaName);
// What is wrong with a place of media (a resource storage that does not open, its entry past
// its data), told after the places a missing file was looked for in.
std::string MediaPlaceFault(const SourceFailure& failure);

// How many warnings a compile had, the media files not found counted among them:
// "предупреждений: 3", or "предупреждений: 3 (из них ненайденных файлов мультимедиа: 1)".
std::string WarningCount(long long warnings, long long missingMedia);
// The line a front end shows after "Всё готово." when there were any: "Предупреждений: 3." and
// the like; the run itself never logs it.
std::string WarningsSummary(long long warnings, long long missingMedia);

}  // namespace tolvek::logtext
