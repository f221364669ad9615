#include "compile/log_texts.h"

#include "platform/utf8.h"

namespace tolvek::logtext {
namespace {

constexpr std::string_view kRule = "-----------------------------------------------";
static_assert(kRule.size() == 47);

std::string Warning(std::string_view head, std::string_view word, long long lineNumber) {
    std::string text(head);
    text.append("\"").append(Cut(word, kQuoteCharacters)).append("\" в линии ");
    text.append(std::to_string(lineNumber));
    text.append(". Словарь, скорее всего, будет скомпилирован неправильно!");
    return Framed(text);
}

std::string Quoted(std::string_view text) {
    return std::string("\"").append(text).append("\"");
}

std::string InLine(long long lineNumber) {
    return " в линии " + std::to_string(lineNumber);
}

std::string CodePageName(int codePage) {
    return "windows-" + std::to_string(codePage);
}

std::string_view EncodingName(SourceEncoding encoding) {
    return encoding == SourceEncoding::Utf8 ? "UTF-8" : "ANSI";
}

// What the findings of one kind are, for the entry that counts the ones not shown.
std::string_view KindName(SourceFinding::Kind kind) {
    using K = SourceFinding::Kind;
    switch (kind) {
        case K::NotUtf8:
            return "строк не в кодировке UTF-8";
        case K::MediaWithoutName:
            return "ссылок на мультимедиа без имени файла";
        case K::MediaWithoutClose:
            return "ссылок на мультимедиа без </5>";
        default:
            return "таких же предупреждений";
    }
}

}  // namespace

std::string Cut(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation
        if (characters++ == maxCharacters) return std::string(text.substr(0, i)).append("…");
    }
    return std::string(text);
}

std::string FindingText(const SourceFinding& f) {
    using K = SourceFinding::Kind;
    std::string text;
    switch (f.kind) {
        case K::ShiftedEntries:
            text = "записи, скорее всего, сдвинуты, начиная с записи" + InLine(f.line) +
                   ": её третьей строкой" + InLine(f.line + 2) + " ожидался разделитель " +
                   (f.expected.empty() ? std::string("(пустая строка)") : Quoted(f.expected)) +
                   ", а стоит " + Quoted(f.quote) +
                   ". Не в своих строках записей: " + std::to_string(f.count) +
                   ". Здесь или чуть выше потеряна или добавлена строка.";
            break;
        case K::NotUtf8:
            text = "строка не в кодировке UTF-8" + InLine(f.line) + "; в кодировке " +
                   CodePageName(f.codePage) + " она читается так: " + Quoted(f.quote) +
                   ". Возможно, файл в кодировке ANSI.";
            break;
        case K::LooksUtf8:
            text = "выбрана кодировка ANSI (" + CodePageName(f.codePage) +
                   "), но файл, похоже, в UTF-8: строк с не-ASCII символами в UTF-8 " +
                   std::to_string(f.count) + ", первая" + InLine(f.line) + ": " + Quoted(f.quote) +
                   ". Выберите UTF-8.";
            break;
        case K::LooksCp1251:
            text = "выбрана кодировка ANSI (" + CodePageName(f.codePage) +
                   " по языку системы), но текст похож на windows-1251: строк, похожих на "
                   "русский текст, " +
                   std::to_string(f.count) + ", первая" + InLine(f.line) +
                   ": в windows-1251 она читается так: " + Quoted(f.quote) +
                   ". Задайте русский язык (например, LANG=ru_RU.UTF-8).";
            break;
        case K::CrOnlyLineEnds:
            text =
                "в файле нет ни одного перевода строки (LF), только возвраты каретки (CR, "
                "как в старых файлах Mac): весь файл читается как одна строка" +
                InLine(f.line) + ". Сохраните его с концами строк LF или CR LF.";
            break;
        case K::Utf8Bom:
            text = "файл начинается с метки порядка байтов UTF-8 (BOM)" + InLine(f.line) +
                   ": метка не входит в первое слово";
            text.append(f.chosen == SourceEncoding::Utf8
                            ? "."
                            : ", и файл прочитан как UTF-8, а не как выбранная ANSI.");
            break;
        case K::Utf16Bom:
            text = std::string("файл начинается с метки порядка байтов UTF-16 ") +
                   (f.bigEndian ? "BE" : "LE") + " (BOM)" + InLine(f.line) +
                   ": он прочитан как UTF-16 (Юникод Windows), а не как выбранная " +
                   std::string(EncodingName(f.chosen)) + ".";
            break;
        case K::MediaWithoutName:
            text = "ссылка на мультимедиа без имени файла" + InLine(f.line) + ": " +
                   Quoted(f.quote) + ".";
            break;
        case K::MediaWithoutClose:
            text = "ссылка на мультимедиа без закрывающего </5>" + InLine(f.line) + ": " +
                   Quoted(f.quote) + ".";
            break;
        case K::MoreOfKind:
            text = "ещё " + std::string(KindName(f.of)) + ": " + std::to_string(f.count) +
                   ", первая из них" + InLine(f.line) + ".";
            break;
    }
    return text;
}

std::string SourceFindingEntry(const SourceFinding& finding) {
    std::string text = FindingText(finding);
    if (finding.note) {
        // A note stands alone, as the run's own lines do; it starts with a capital.
        if (text.starts_with("ф")) text.replace(0, 2, "Ф");
        return text;
    }
    return Framed("Внимание: " + text);
}

std::string AnsiCodePageOrigin(const tolvek::AnsiCodePageOrigin& origin) {
    std::string text = CodePageName(origin.codePage);
    if (origin.system) return text + " (кодовая страница ANSI системы)";
    if (origin.variable.empty()) return text + " (LC_ALL, LC_CTYPE и LANG не заданы)";
    text.append(" (по ").append(origin.variable).append("=");
    AppendDecodedUtf8(origin.value, text);
    return text.append(")");
}

std::string AnsiCodePageNote(const tolvek::AnsiCodePageOrigin& origin) {
    return "Кодировка ANSI: " + AnsiCodePageOrigin(origin) + ".";
}

std::string RefusedRow(int code, std::string_view message, std::string_view rowNoun,
                       long long lineNumber) {
    std::string text = "Ошибка " + std::to_string(code) + ": ";
    AppendDecodedUtf8(message, text);
    text.append("\r\n").append(rowNoun).append(InLine(lineNumber));
    text.append(" сохранено пустым, чтобы слова и определения остались в паре.");
    return Framed(text);
}

std::string SourceReplaced(long long entries, std::string_view consequence) {
    std::string text = "Исходный файл изменился во время компиляции: записей столько же (" +
                       std::to_string(entries) +
                       "), но это уже не тот файл (другие размер, время изменения или сам файл).";
    if (!consequence.empty()) text.append(" ").append(consequence);
    return Framed(text);
}

std::string Framed(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2 * kRule.size() + 8);
    out.append("\r\n").append(kRule).append("\r\n");
    out.append(text);
    out.append("\r\n").append(kRule).append("\r\n");
    return out;
}

std::string SqliteError(int code, std::string_view message) {
    std::string text = "Ошибка " + std::to_string(code) + ": ";
    AppendDecodedUtf8(message, text);  // a trigger's message may hold any bytes
    return Framed(text);
}

std::string SqliteFailure(std::string_view whatFailed, int code, std::string_view message) {
    std::string text(whatFailed);
    text.append(". Ошибка ").append(std::to_string(code)).append(": ");
    AppendDecodedUtf8(message, text);
    return Framed(text);
}

std::string FileFailure(std::string_view whatFailed, std::string_view path,
                        std::string_view reason) {
    std::string text(whatFailed);
    text.append(" \"");
    AppendDecodedUtf8(path, text);  // a file name on Linux is bytes, not necessarily UTF-8
    text.append("\": ");
    AppendDecodedUtf8(reason, text);
    return Framed(text);
}

std::string SourceChanged(long long wordsRead, long long entriesRead, std::string_view entriesNoun,
                          std::string_view consequence) {
    std::string text = "Исходный файл изменился во время компиляции: слов прочитано ";
    text.append(std::to_string(wordsRead)).append(", ").append(entriesNoun).append(" ");
    text.append(entriesRead == wordsRead ? std::string("больше") : std::to_string(entriesRead));
    text.append(".");
    if (!consequence.empty()) text.append(" ").append(consequence);
    return Framed(text);
}

std::string EmptyWordWarning(std::string_view previousWord, long long lineNumber) {
    return Warning("Внимание: пустая строка в слове после слова ", previousWord, lineNumber);
}

std::string EmptyDefinitionWarning(std::string_view word, long long lineNumber) {
    return Warning("Внимание: пустая строка в определении слова ", word, lineNumber);
}

std::string MediaMissing(std::string_view mediaName) {
    return std::string("файл не существует: ").append(mediaName);
}

std::string MediaStored(std::string_view mediaName) {
    return std::string("Файл ").append(mediaName).append(" добавлен успешно.");
}

}  // namespace tolvek::logtext
