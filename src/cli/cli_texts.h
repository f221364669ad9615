#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// tolvekc's words for the user: the only place in the command-line tool with Russian.
namespace tolvek::clitext {

// ---- --help and the usage errors -----------------------------------------------------------
// The option descriptions are paragraphs that --help breaks to its width itself; a "\n" in one
// starts a line of its own.

inline constexpr const char* kDescription =
    "tolvekc — компилятор словарей tolvek: преобразует исходный словарь (текстовый файл) в "
    "файл словаря .tolvek, базу данных SQLite, которую открывает словарь tolvek.";

inline constexpr const char* kUsageHeading = "Использование:";

// The option groups, as --help shows them.
inline constexpr const char* kPropertiesGroup = "Свойства словаря";
inline constexpr const char* kCompileGroup = "Компиляция";
inline constexpr const char* kModesGroup = "Другие режимы";
inline constexpr const char* kGeneralGroup = "Общие";

// The usage lines of --help, one per mode: the arguments after the program's name and what
// that mode does. The manual page takes each as a paragraph of its own.
struct UsageLine {
    const char* arguments;
    const char* purpose;
};
inline constexpr UsageLine kUsageLines[] = {
    {"[параметры] ИСТОЧНИК", "скомпилировать исходный словарь"},
    {"--check [параметры] ИСТОЧНИК", "только проверить источник"},
    {"--convert ИСТОЧНИК -o ФАЙЛ.txt", "записать как источник из трёх строк"},
    {"--info ФАЙЛ.tolvek", "свойства словаря и его проверка"},
    {"--lookup ФАЙЛ.tolvek СЛОВО", "определения слова в словаре"},
    {"--export ФАЙЛ.tolvek -o ФАЙЛ", "выгрузить словарь в исходный файл"},
    {"--version", "версия программы и библиотек"},
    {"--help", "эта справка"},
};

// The values' names.
inline constexpr const char* kSourceValue = "ИСТОЧНИК";
inline constexpr const char* kTextValue = "ТЕКСТ";
inline constexpr const char* kFileValue = "ФАЙЛ";
inline constexpr const char* kFolderValue = "ПАПКА";
inline constexpr const char* kEncodingValue = "КОДИРОВКА";
inline constexpr const char* kFormatValue = "ФОРМАТ";
inline constexpr const char* kDictionaryValue = "ФАЙЛ.tolvek";
inline constexpr const char* kLookupValue = "ФАЙЛ.tolvek СЛОВО";

inline constexpr const char* kHelpOption = "эта справка";
inline constexpr const char* kSourceOption = "исходный словарь";
inline constexpr const char* kAuthorOption = "автор(ы) словаря";
inline constexpr const char* kFullNameOption = "полное название словаря";
inline constexpr const char* kShortNameOption = "короткое название словаря";
inline constexpr const char* kInputSymbolsOption = "символы ввода";
inline constexpr const char* kOutputSymbolsOption = "символы вывода";
inline constexpr const char* kCompiledByOption = "Ваше имя";
inline constexpr const char* kAboutOption = "о словаре";
inline constexpr const char* kAboutFileOption = "о словаре, из файла в UTF-8";
inline constexpr const char* kPropertiesOption =
    "свойства из файла ключ=значение в UTF-8, как его пишет --export (ключи author, full-name, "
    "short-name, input-symbols, output-symbols, compiled-by, about; \\n — перевод строки). "
    "Параметры выше важнее файла";
// -e's, after the system's words for its ANSI code page.
std::string EncodingOption(std::string_view ansiCodePage);
// --from's, from the format table.
std::string FromOption();
inline constexpr const char* kMultimediaOption =
    "сохранить и файлы мультимедиа, названные в определениях как <5>путь/к/файлу.wav</5> (путь "
    "от папки источника)";
inline constexpr const char* kMediaDirOption =
    "с -m искать мультимедиа словаря другого формата и в этой папке (и в её звуковых архивах "
    "LSA), после его собственных мест; можно повторять";
inline constexpr const char* kMediaDirNeedsMultimedia = "--media-dir действует только с -m";
// A --media-dir that names no folder.
std::string NoMediaFolder(std::string_view path);
inline constexpr const char* kOutputDirOption = "записать файл в эту папку (она должна быть)";
inline constexpr const char* kOutputOption = "записать именно этот файл";
// --dated-name's, after the system's words for the user's dictionaries folder.
std::string DatedNameOption(std::string_view dictionariesFolder);
inline constexpr const char* kStrictOption =
    "предупреждение (и ненайденный файл мультимедиа) считается ошибкой: код возврата 1, файл "
    "словаря не записывается";
inline constexpr const char* kDiagnosticsOption =
    "как выводятся находки в источнике (компиляция, --check, --convert): log — записями "
    "журнала, как в окне (так компиляция по умолчанию), gnu — строками ФАЙЛ:СТРОКА:СТОЛБЕЦ: "
    "предупреждение: текст (так --check), по которым редактор переходит к строкам, json — "
    "объектом JSON в строке (file, line, column, severity, kind, message)";
inline constexpr const char* kCheckOption =
    "только проверить источник любого формата (с -e и -m) и вывести каждую находку как "
    "ФАЙЛ:СТРОКА:СТОЛБЕЦ: предупреждение: текст; ничего не записывается. Код возврата 1, если "
    "что-то найдено";
inline constexpr const char* kConvertOption =
    "записать словарь любого формата как источник из трёх строк (UTF-8) в файл -o: tolvekc ФАЙЛ "
    "даст из него те же строки, что и из словаря; словарь не компилируется";
inline constexpr const char* kForceOption = "заменить существующий файл, даже если это не словарь";
inline constexpr const char* kInfoOption =
    "свойства словаря, число слов, определений и файлов мультимедиа, проверка целостности";
inline constexpr const char* kLookupOption =
    "найти слово, как его ищет словарь (без кавычек, в верхнем регистре), и вывести его "
    "определения";
inline constexpr const char* kExportOption =
    "выгрузить словарь в исходный файл -o ФАЙЛ.txt (UTF-8): слова (как хранятся: без кавычек, "
    "прописными) и определения (&quot; снова как \"); файлы мультимедиа — в папку ФАЙЛА.txt по "
    "путям из определений; свойства — в ФАЙЛ.properties (для --properties). Существующие файлы "
    "заменяются только с --force. Код возврата 1, если что-то не записано или скомпилируется не "
    "в то же самое (об этом сказано в stderr)";
inline constexpr const char* kVersionOption = "версия программы и библиотек";
inline constexpr const char* kQuietOption =
    "без хода компиляции; предупреждения и ошибки выводятся всегда";

// The closing paragraphs of --help, before the interrupts' statuses: the source (its formats
// from the format table), the output, the exit statuses.
std::string HelpFooter();
// One status line of an interrupt: "прервано: " and the names of the interrupts that end so.
inline constexpr const char* kInterrupted = "прервано: ";
inline constexpr const char* kOr = " или ";

// CLI11's parse errors, in Russian.
std::string UnknownOption(std::string_view option);
std::string ExtraArguments(std::string_view arguments);
std::string TakesNoValue(std::string_view option);
std::string NeedsValues(std::string_view option, std::string_view values);
std::string NeedsValue(std::string_view option);
std::string BadValue(std::string_view option);
inline constexpr const char* kBadCommandLine = "неверная командная строка";

// A usage error on stderr, after "tolvekc: ".
std::string UsageErrorText(std::string_view message);
std::string NotTogether(std::string_view a, std::string_view b);  // "A и B не сочетаются"
std::string NotWith(std::string_view a, std::string_view b);  // "A не сочетается с B"
std::string ExtraArgument(std::string_view argument);
inline constexpr const char* kExportNeedsOutput = "для --export нужен -o ФАЙЛ.txt";
inline constexpr const char* kNoSource = "не указан исходный файл";
inline constexpr const char* kCheckWritesNothing =
    "--check ничего не записывает: -o, -d, --dated-name, --force и --strict с ним не сочетаются";
inline constexpr const char* kConvertNeedsOutput = "--convert пишет в файл: нужен -o";
inline constexpr const char* kConvertWritesOneFile =
    "--convert пишет в файл -o: -d и --dated-name с ним не сочетаются";
std::string NotUtf8Option(std::string_view option);
std::string UnknownEncoding(std::string_view name, std::string_view examples);
std::string UnknownDiagnostics(std::string_view name);

// The lines after --check's findings in a dictionary of another format: its format, its
// entries, and how many warnings and errors were found ("Ничего не найдено." for none).
std::string FormatCheckSummary(std::string_view formatTitle, long long entries, long long warnings,
                               long long errors);
// --from's, with the names the format table knows.
std::string UnknownFormat(std::string_view name);

// ---- end of --help and the usage errors ----------------------------------------------------

// ---- --version and the paths -----------------------------------------------------------------

// --version's second line, before the compiler version the files record.
inline constexpr const char* kVersionLine =
    "Компилятор словарей tolvek; версия компилятора в файлах словаря: ";
inline constexpr const char* kNoAbsolutePath =
    "Не удалось найти полный путь (текущая папка недоступна)";

// ---- end of --version and the paths ----------------------------------------------------------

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

// The compiled file's place (-o, -d, --dated-name).
inline constexpr std::string_view kNoDictionaryFolder = "Нет папки для файла словаря";
inline constexpr std::string_view kDictionaryNotWritten = "Файл словаря не записан";
inline constexpr std::string_view kDictionariesFolderNotMade = "Не удалось создать папку словарей";
inline constexpr std::string_view kNotADictionaryUseForce =
    "файл существует и не является словарём .tolvek; заменить его: --force";
// A file SQLite could not read, with its result code and message.
std::string UnreadableAsDictionary(int code, std::string_view message);
// Windows refused to replace a dictionary another program holds open; the new one is kept.
std::string KeptWhileInUse(std::string_view temporary);

// An export's media files; each is said after "Файл мультимедиа "NAME" (…) не записан: ".
std::string MediaNotRead(std::string_view why);
std::string FolderIsALink(std::string_view folder);
std::string NotAFolder(std::string_view folder);
std::string FolderNotMade(std::string_view folder, std::string_view reason);
std::string FolderOutside(std::string_view folder);
std::string FileNotMade(std::string_view reason);
inline constexpr std::string_view kOtherBytesUnderTheName =
    "под этим именем уже записан файл с другим содержимым";
inline constexpr std::string_view kOwnFileName =
    "это имя файла самой выгрузки или выгружаемого словаря";
inline constexpr std::string_view kLinkInItsPlace =
    "на его месте ссылка, а через ссылки файлы не пишутся";
inline constexpr std::string_view kFolderInItsPlace = "на его месте папка";
inline constexpr std::string_view kMediaExistsUseForce = "файл уже есть; заменить: --force";

// ---- end of writing outputs ----

// ---- files read for a property (--properties, --about-file) ----------------------------------

inline constexpr const char* kFolderNotFile = "это папка, а не файл";
// A file longer than the property it is read for could ever hold.
std::string FileLongerThan(std::size_t limit);

// ---- end of files read for a property ----------------------------------------------------------

// ---- the compile's end, interrupts, --info, --lookup and --export -----------------------------

// After the warnings' count when --strict keeps the file from being written.
inline constexpr const char* kStrictWarningIsError =
    ", а с --strict предупреждение считается ошибкой";
// After "Всё готово." of a compile that logged an error (a row SQLite refused, stored empty):
// the file is not put in place.
inline constexpr const char* kErrorsInTheLog = "при компиляции были ошибки (они в журнале выше)";
// "прервано (NAME)", and what became of the unfinished file; unframed.
std::string InterruptedText(std::string_view name, std::string_view stays, bool removed);

// --info's lines and --lookup's miss.
std::string DictionaryNotRead(std::string_view quotedFile, std::string_view reason);
inline constexpr const char* kInfoFile = "Файл: ";
inline constexpr const char* kNoProperties =
    "Свойства: нет (словарь не закончен: скомпилируйте его заново)\n";
inline constexpr const char* kPropertiesHeading = "Свойства:\n";
inline constexpr const char* kWordsCount = "Слов: ";
inline constexpr const char* kDefinitionsCount = "\nОпределений: ";
inline constexpr const char* kMediaCount = "Файлов мультимедиа: ";
inline constexpr const char* kMediaBytes = " байт)\n";
inline constexpr const char* kNoMedia = "Файлов мультимедиа: нет (скомпилирован без мультимедиа)\n";
inline constexpr const char* kIntegrity = "Проверка целостности:";
std::string WordNotFound(std::string_view word);

// The properties file --export writes and --properties reads.
inline constexpr const char* kPropertiesExplanation =
    "# Свойства словаря tolvek: ключ=значение, по одному в строке, в UTF-8.\n"
    "# Значение — всё после первого \"=\", пробелы сохраняются; \\n — перевод строки,\n"
    "# \\r — возврат каретки, \\\\ — обратная косая черта. Строки с # в начале — комментарии.\n"
    "# Для компиляции: tolvekc --properties ЭТОТ_ФАЙЛ ИСТОЧНИК; параметры командной строки\n"
    "# (--author и другие) важнее значений из файла.\n";
inline constexpr const char* kCompiledWithMedia =
    "# Словарь скомпилирован с файлами мультимедиа: компилируйте его с -m.\n";
inline constexpr const char* kBackslashAtEnd =
    "\\ в конце строки (сама обратная косая черта пишется \\\\)";
std::string UnknownEscape(char c);
std::string PropertiesLine(long long number, std::string_view why);
inline constexpr const char* kLineNotUtf8 = "не в кодировке UTF-8";
inline constexpr const char* kNoEquals = "нет знака \"=\" между ключом и значением";
std::string UnknownKey(std::string_view key, std::string_view known);
std::string RepeatedKey(std::string_view key);
std::string PropertiesFileNotRead(std::string_view shown, std::string_view reason);
std::string PropertiesFileRefused(std::string_view shown, std::string_view reason);

// A media name the export will not write, and why.
inline constexpr const char* kNoFileName = "в имени нет имени файла";
std::string ControlCharacter(std::string_view hex);
inline constexpr const char* kNameNotUtf8 = "имя не в кодировке UTF-8";
inline constexpr const char* kAbsolutePath = "абсолютный путь";
std::string DrivePath(std::string_view drive);
inline constexpr const char* kLeavesTheFolder = "путь выходит из папки (..)";
std::string NotAllowedOnWindows(char c);
inline constexpr const char* kDeviceName = " — имя устройства Windows";
inline constexpr const char* kEndsInDotOrSpace =
    " кончается точкой или пробелом, которые Windows отбрасывает";

// --export's notes and refusals.
std::string MoreNotes(long long count);
std::string FileNotWritten(std::string_view quotedFile, std::string_view refusal);
// "запись N "WORD"", the word already quoted for the log.
std::string EntryQuote(long long entry, std::string_view quotedWord);
inline constexpr const char* kNoDictionaryTables =
    "это не словарь .tolvek: нет таблиц words и descriptions";
std::string WordsNotRead(std::string_view message);
std::string PropertiesNotRead(std::string_view message);
inline constexpr const char* kNoPropertiesRow =
    "в словаре нет строки свойств: все свойства в файле пусты";
std::string PropertyWillChange(std::string_view key);
std::string EntryMediaNotRead(std::string_view entry, std::string_view message);
// Said before why: "Файл мультимедиа "NAME" (ENTRY) не записан: ".
std::string MediaNotWritten(std::string_view shownName, std::string_view entry);
inline constexpr const char* kDefinitionDoesNotNameIt = "определение записи не называет его";
std::string UnplacedMedia(std::string_view shownName, long long wordId);
std::string RowsRenumbered(long long entry, long long rowid);
inline constexpr const char* kWordWillChange =
    ": компиляция изменит слово (строчные буквы, кавычки, перевод строки, CR, Ctrl-Z или байты "
    "не UTF-8)";
inline constexpr const char* kNoDefinition = ": у слова нет определения, записано пустое";
inline constexpr const char* kDefinitionWillChange =
    ": компиляция изменит определение (двойная кавычка, перевод строки, CR, Ctrl-Z или байты не "
    "UTF-8)";
std::string UnpairedDefinitions(long long count);
inline constexpr const char* kPropertiesExtension =
    "файл -o для --export не может иметь расширение .properties: под этим именем пишутся "
    "свойства словаря";
std::string NoExportFolder(std::string_view quotedFolder, std::string_view why);

// ---- end of the compile's end, interrupts, --info, --lookup and --export ----------------------

// ---- --check's summary, the compile's own lines, the progress line ---------------------------

inline constexpr const char* kBomUtf8 = "UTF-8 (по метке порядка байтов)";
inline constexpr const char* kBomUtf16Le = "UTF-16 LE (по метке порядка байтов)";
inline constexpr const char* kBomUtf16Be = "UTF-16 BE (по метке порядка байтов)";
std::string SummaryEntries(long long entries, long long lines);
std::string SummarySeparator(std::string_view separator);
inline constexpr const char* kSummaryNoSeparator =
    "Разделитель: общего нет (третьи строки разные или записей мало).\n";
std::string SummaryEncoding(std::string_view encoding);
std::string SummaryDuplicates(long long count, std::string_view examples);
std::string SummaryNotShown(long long count);
inline constexpr const char* kSummaryNothingFound = "Ничего не найдено.\n";
std::string SummaryWarnings(long long count);

inline constexpr const char* kAboutFileNotRead = "Не удалось прочитать файл с текстом о словаре";
std::string AboutFileNotUtf8(std::string_view file, long long line);
inline constexpr const char* kOutputNotPlaced = "Не удалось поставить файл словаря на место";
std::string EntriesWritten(long long entries);

// The progress line's name of a pass (1 words, 2 definitions, 3 media), and its speed's unit.
const char* PassName(int pass);
inline constexpr const char* kEntriesPerSecond = " записей/с";

// ---- end of --check's summary, the compile's own lines, the progress line --------------------

}  // namespace tolvek::clitext
