#include "cli/cli_texts.h"

#include <vector>

#include "compile/log_texts.h"
#include "formats/format_table.h"

namespace tolvek::clitext {
namespace {

// ---- --help and the usage errors -----------------------------------------------------------

// "a", "a и b", "a, b и c".
std::string Listed(const std::vector<std::string>& items, std::string_view last = " и ") {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text.append(i == 0 ? "" : i + 1 == items.size() ? last : ", ").append(items[i]);
    return text;
}

std::string Endings(const FilePart& part) {
    std::vector<std::string> endings;
    for (const std::string_view ending : part.endings)
        if (!ending.empty()) endings.emplace_back(ending);
    return Listed(endings, " или ");
}

// ".index рядом с .dict или .dict.dz": the file named, and what must or may lie beside it.
std::string FilesText(const FormatRow& row) {
    std::string text = Endings(row.files.front());
    std::vector<std::string> required, optional;
    for (const FilePart& part : row.files.subspan(1))
        (part.required ? required : optional).push_back(Endings(part));
    if (!required.empty()) text.append(" рядом с ").append(Listed(required));
    if (!optional.empty()) text.append(", а если есть, и ").append(Listed(optional));
    return text;
}

std::string Title(const FormatRow& row) {
    return std::string(logtext::FormatTitle(row.id));
}

std::string FormatsParagraph() {
    std::vector<std::string> named, looked, own, marked;
    for (const FormatRow& row : Formats()) {
        if (row.files.empty()) continue;
        named.push_back(Title(row) + " (" + FilesText(row) + ")");
        if (row.looks != nullptr) looked.push_back(Title(row));
        if (row.encoding == EncodingRule::Own) own.push_back(Title(row));
        if (row.encoding == EncodingRule::OwnWhenMarked) marked.push_back(Title(row));
    }
    std::string text = "Источником может быть и словарь другого формата: " + Listed(named) +
                       "; см. --from. Расширения — в любом регистре. Без такого имени по началу "
                       "файла узнаются " +
                       Listed(looked) + ".";
    if (!own.empty() || !marked.empty()) {
        text.append(" Кодировку называет сам словарь: ").append(Listed(own));
        if (!marked.empty())
            text.append(own.empty() ? "" : ", а ")
                .append(Listed(marked))
                .append(" — если она в нём указана");
        text.append("; тогда -e не действует.");
    }
    text.append(
        " Скомпилированный словарь (любой файл SQLite) источником не бывает: исходный файл из "
        "него выгружает --export.");
    return text;
}

}  // namespace

std::string EncodingOption(std::string_view ansiCodePage) {
    return "кодировка источника: utf-8 (по умолчанию), ansi — кодовая страница ANSI " +
           std::string(ansiCodePage) +
           ", или кодовая страница по имени или номеру: windows-1251 (cp1251, 1251), cp866, "
           "koi8-r, iso-8859-5 и другие";
}

std::string FromOption() {
    std::vector<std::string> names;
    for (const FormatRow& row : Formats()) {
        std::string name(row.name);
        const std::string title = Title(row);
        bool same = title.size() == name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = (title[i] | 0x20) == name[i];
        if (!same) name.append(" (").append(title).append(")");
        names.push_back(name);
    }
    return "формат источника: " + Listed(names, ", ") +
           ". Без него формат узнаётся по имени файла, файлам рядом с ним и его началу (см. "
           "ниже); иное — " +
           Title(*FormatRowOf(SourceFormat::ThreeLine));
}

std::string DatedNameOption(std::string_view dictionariesFolder) {
    return "назвать файл по началу компиляции, ДДММГГГГЧЧММСС.tolvek, как окно, и писать, как "
           "окно, прямо в него; существующий файл с таким именем не трогается. Без -d — в папку "
           "словарей окна: dictionaries рядом с программой, если она есть, иначе " +
           std::string(dictionariesFolder);
}

std::string HelpFooter() {
    return "Исходный файл: записи из трёх строк подряд — слово, его определение и "
           "строка-разделитель, содержимое которой не важно. Кодировка UTF-8, ANSI или другая "
           "кодовая страница (-e); строка кончается LF или CR LF. " +
           FormatsParagraph() +
           "\n\n"
           "Файл словаря: по умолчанию ИМЯ.tolvek в текущей папке, где ИМЯ — имя исходного "
           "файла без расширения; с -d — в указанной папке, с -o — именно указанный файл. "
           "Компиляция пишет во временный файл рядом (ИМЯ.tolvek.unfinished-XXXXXX) и ставит "
           "его на место только после полной компиляции без ошибок: при ошибке или прерывании "
           "прежний файл остаётся как был. Существующий словарь заменяется, любой другой файл — "
           "только с --force. В stdout выводится только путь готового файла; ход компиляции, "
           "предупреждения и ошибки — в stderr.\n"
           "\n"
           "Код возврата:\n"
           "  0         словарь скомпилирован без ошибок (для --check: ничего не найдено; для "
           "--info и --lookup: файл прочитан, он цел, слово найдено)\n"
           "  1         ошибка или, с --strict, предупреждение; она описана в stderr (для "
           "--check: что-то найдено)\n"
           "  2         неверная командная строка";
}

std::string UnknownOption(std::string_view option) {
    return "неизвестный параметр " + std::string(option);
}

std::string ExtraArguments(std::string_view arguments) {
    return "лишние аргументы: " + std::string(arguments);
}

std::string TakesNoValue(std::string_view option) {
    return "параметр " + std::string(option) + " не принимает значения";
}

std::string NeedsValues(std::string_view option, std::string_view values) {
    return "параметру " + std::string(option) + " нужны значения: " + std::string(values);
}

std::string NeedsValue(std::string_view option) {
    return "параметру " + std::string(option) + " нужно значение";
}

std::string BadValue(std::string_view option) {
    return "недопустимое значение параметра " + std::string(option);
}

std::string UsageErrorText(std::string_view message) {
    return "tolvekc: " + std::string(message) + "\nСправка: tolvekc --help\n";
}

std::string NotTogether(std::string_view a, std::string_view b) {
    return std::string(a) + " и " + std::string(b) + " не сочетаются";
}

std::string NotWith(std::string_view a, std::string_view b) {
    return std::string(a) + " не сочетается с " + std::string(b);
}

std::string NoMediaFolder(std::string_view path) {
    return "--media-dir: папки нет: " + std::string(path);
}

std::string ExtraArgument(std::string_view argument) {
    return "лишний аргумент: " + std::string(argument);
}

std::string NotUtf8Option(std::string_view option) {
    return "текст параметра " + std::string(option) + " не в кодировке UTF-8";
}

std::string UnknownEncoding(std::string_view name, std::string_view examples) {
    return "неизвестная кодировка " + std::string(name) +
           ": utf-8, ansi или кодовая страница, например " + std::string(examples);
}

std::string FormatCheckSummary(std::string_view formatTitle, long long entries, long long warnings,
                               long long errors) {
    std::string text =
        "Формат: " + std::string(formatTitle) + ".\nЗаписей: " + std::to_string(entries) + ".\n";
    if (warnings + errors == 0) text.append("Ничего не найдено.\n");
    if (warnings > 0) text.append("Предупреждений: " + std::to_string(warnings) + ".\n");
    if (errors > 0) text.append("Ошибок: " + std::to_string(errors) + ".\n");
    return text;
}

std::string UnknownDiagnostics(std::string_view name) {
    return "неизвестный формат находок " + std::string(name) + ": log, gnu или json";
}

std::string UnknownFormat(std::string_view name) {
    std::vector<std::string> names;
    for (const FormatRow& row : Formats())
        names.emplace_back(row.name);
    return "неизвестный формат " + std::string(name) + ": " + Listed(names, " или ");
}

// ---- end of --help and the usage errors ----------------------------------------------------

// ---- Writing outputs ----

std::string WriteFailure(std::string_view path, std::string_view reason) {
    return "не удалось записать файл \"" + std::string(path) + "\": " + std::string(reason);
}

std::string CaseClash(std::string_view first, std::string_view second) {
    return "имена \"" + std::string(first) + "\" и \"" + std::string(second) +
           "\" различаются только регистром букв, а файловая система папки выгрузки его не "
           "различает: один файл заменил бы другой";
}

std::string FolderIsAFile(std::string_view mediaName, std::string_view file) {
    return "файл мультимедиа \"" + std::string(mediaName) + "\" лежал бы в папке \"" +
           std::string(file) + "\", а под этим именем пишется файл \"" + std::string(file) + "\"";
}

std::string UnreadableAsDictionary(int code, std::string_view message) {
    return "не удалось прочитать его как словарь (Ошибка " + std::to_string(code) + ": " +
           std::string(message) + "); заменить его: --force";
}

std::string KeptWhileInUse(std::string_view temporary) {
    return "файл открыт другой программой (например, читалкой словарей). Новый словарь оставлен "
           "в файле \"" +
           std::string(temporary) +
           "\": закройте словарь в той программе и переименуйте этот файл или скомпилируйте "
           "снова";
}

std::string MediaNotRead(std::string_view why) {
    return "не удалось прочитать его из словаря: " + std::string(why);
}

std::string FolderIsALink(std::string_view folder) {
    return std::string(folder) + " — ссылка, а файлы пишутся только в папки";
}

std::string NotAFolder(std::string_view folder) {
    return std::string(folder) + " — не папка";
}

std::string FolderNotMade(std::string_view folder, std::string_view reason) {
    return "не удалось создать папку " + std::string(folder) + ": " + std::string(reason);
}

std::string FolderOutside(std::string_view folder) {
    return "папка " + std::string(folder) + " оказалась вне папки выгрузки";
}

std::string FileNotMade(std::string_view reason) {
    return "не удалось создать файл: " + std::string(reason);
}

// ---- end of writing outputs ----

// ---- files read for a property (--properties, --about-file) ----------------------------------

std::string FileLongerThan(std::size_t limit) {
    return "файл длиннее " + std::to_string(limit) + " байт, а больше свойство словаря не вмещает";
}

// ---- end of files read for a property ----------------------------------------------------------

// ---- the compile's end, interrupts, --info, --lookup and --export -----------------------------

std::string InterruptedText(std::string_view name, std::string_view stays, bool removed) {
    return "прервано (" + std::string(name) + ")" +
           (!stays.empty() ? ", незаконченный файл остался: " + std::string(stays)
            : removed ? ", незаконченный файл удалён"
                      : "");
}

std::string DictionaryNotRead(std::string_view quotedFile, std::string_view reason) {
    return "не удалось прочитать словарь " + std::string(quotedFile) + ": " + std::string(reason);
}

std::string WordNotFound(std::string_view word) {
    return "слово не найдено: " + std::string(word);
}

std::string UnknownEscape(char c) {
    return std::string("неизвестная последовательность \\") + c + " (допустимы \\n, \\r и \\\\)";
}

std::string PropertiesLine(long long number, std::string_view why) {
    return "строка " + std::to_string(number) + ": " + std::string(why);
}

std::string UnknownKey(std::string_view key, std::string_view known) {
    return "неизвестный ключ \"" + std::string(key) + "\" (известны: " + std::string(known) + ")";
}

std::string RepeatedKey(std::string_view key) {
    return "ключ \"" + std::string(key) + "\" уже был";
}

std::string PropertiesFileNotRead(std::string_view shown, std::string_view reason) {
    return "не удалось прочитать файл свойств " + std::string(shown) + ": " + std::string(reason);
}

std::string PropertiesFileRefused(std::string_view shown, std::string_view reason) {
    return "файл свойств " + std::string(shown) + ", " + std::string(reason);
}

std::string ControlCharacter(std::string_view hex) {
    return "в имени управляющий символ " + std::string(hex);
}

std::string DrivePath(std::string_view drive) {
    return "путь с именем диска " + std::string(drive);
}

std::string NotAllowedOnWindows(char c) {
    return std::string("символ ") + c + " недопустим в именах файлов Windows";
}

std::string MoreNotes(long long count) {
    return "и ещё замечаний: " + std::to_string(count);
}

std::string FileNotWritten(std::string_view quotedFile, std::string_view refusal) {
    return "файл " + std::string(quotedFile) + " не записан: " + std::string(refusal);
}

std::string EntryQuote(long long entry, std::string_view quotedWord) {
    return "запись " + std::to_string(entry) + " \"" + std::string(quotedWord) + "\"";
}

std::string WordsNotRead(std::string_view message) {
    return "не удалось прочитать слова словаря: " + std::string(message);
}

std::string PropertiesNotRead(std::string_view message) {
    return "не удалось прочитать свойства словаря: " + std::string(message);
}

std::string PropertyWillChange(std::string_view key) {
    return "свойство " + std::string(key) +
           " после компиляции будет другим (байты не UTF-8, двойная кавычка или перевод строки "
           "в конце)";
}

std::string EntryMediaNotRead(std::string_view entry, std::string_view message) {
    return std::string(entry) +
           ": не удалось прочитать её файлы мультимедиа: " + std::string(message);
}

std::string MediaNotWritten(std::string_view shownName, std::string_view entry) {
    return "Файл мультимедиа \"" + std::string(shownName) + "\" (" + std::string(entry) +
           ") не записан: ";
}

std::string UnplacedMedia(std::string_view shownName, long long wordId) {
    return "Файл мультимедиа \"" + std::string(shownName) + "\" записи " + std::to_string(wordId) +
           " не записан: ни одно определение этой записи не называет его";
}

std::string RowsRenumbered(long long entry, long long rowid) {
    return "строки слов пронумерованы не подряд (запись " + std::to_string(entry) + " — строка " +
           std::to_string(rowid) + "): компиляция пронумерует их заново";
}

std::string UnpairedDefinitions(long long count) {
    return "определений без слова с тем же номером строки: " + std::to_string(count) +
           "; они не выгружены";
}

std::string NoExportFolder(std::string_view quotedFolder, std::string_view why) {
    return "нет папки для выгрузки " + std::string(quotedFolder) + ": " + std::string(why);
}

// ---- end of the compile's end, interrupts, --info, --lookup and --export ----------------------

// ---- --check's summary, the compile's own lines, the progress line ---------------------------

std::string SummaryEntries(long long entries, long long lines) {
    return "Записей: " + std::to_string(entries) + ", строк: " + std::to_string(lines) + ".\n";
}

std::string SummarySeparator(std::string_view separator) {
    std::string text = "Разделитель: \"";
    text.append(separator).append("\".\n");
    return text;
}

std::string SummaryEncoding(std::string_view encoding) {
    std::string text = "Кодировка: ";
    text.append(encoding).append(".\n");
    return text;
}

std::string SummaryDuplicates(long long count, std::string_view examples) {
    std::string text = "Повторяющихся слов: " + std::to_string(count);
    text.append(" (омонимы — не ошибка), например: ").append(examples).append(".\n");
    return text;
}

std::string SummaryNotShown(long long count) {
    return "Не показано предупреждений, вызванных тем же: " + std::to_string(count) + ".\n";
}

std::string SummaryWarnings(long long count) {
    return "Предупреждений: " + std::to_string(count) + ".\n";
}

std::string AboutFileNotUtf8(std::string_view file, long long line) {
    std::string text = "файл параметра --about-file \"";
    text.append(file).append("\" не в кодировке UTF-8 (строка ").append(std::to_string(line));
    text.append(")");
    return text;
}

std::string EntriesWritten(long long entries) {
    return "Записей: " + std::to_string(entries) + ".";
}

const char* PassName(int pass) {
    static const char* const kNames[] = {"", "слова", "определения", "мультимедиа", ""};
    return kNames[pass];
}

// ---- end of --check's summary, the compile's own lines, the progress line --------------------

}  // namespace tolvek::clitext
