#include "compile/log_texts.h"

#include <algorithm>
#include <cstdio>

#include "compile/diagnostic.h"
#include "compile/visible_text.h"
#include "formats/lsd_file.h"
#include "platform/code_page_names.h"
#include "platform/path_text.h"
#include "platform/upper_case.h"
#include "platform/utf8.h"

namespace tolvek::logtext {
namespace {

constexpr std::string_view kRule = "-----------------------------------------------";
constexpr std::string_view kDefinitionsNotStored = "Определения не сохранены.";
static_assert(kRule.size() == 47);

std::string Quoted(std::string_view text) {
    return std::string("\"").append(text).append("\"");
}

std::string InLine(long long lineNumber) {
    return " в линии " + std::to_string(lineNumber);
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
        case K::MediaCloseBefore:
            return "ссылок на мультимедиа с </5> перед <5>";
        case K::MediaMissing:
            return "ссылок на несуществующие файлы мультимедиа";
        case K::EmptyWord:
            return "пустых строк в словах";
        case K::EmptyDefinition:
            return "пустых строк в определениях";
        case K::ValueTooLong:
            return "строк, слишком длинных для SQLite";
        default:
            return "таких же предупреждений";
    }
}

std::string CountOfWarnings(std::string_view head, long long warnings, long long missingMedia) {
    std::string text(head);
    text.append(std::to_string(warnings + missingMedia));
    if (missingMedia > 0)
        text.append(" (из них ненайденных файлов мультимедиа: ")
            .append(std::to_string(missingMedia))
            .append(")");
    return text;
}

// A text from outside (a path, SQLite's message, a variable's value) into a log text: valid
// UTF-8, its control characters shown by their codes.
void AppendOutside(std::string_view text, std::string& out) {
    AppendVisibleControls(DecodeUtf8(text), out);
}

// The run's two warnings about an entry share their ending.
std::string EmptyLine(std::string_view head, const SourceFinding& f) {
    return std::string(head) + Quoted(f.quote) + InLine(f.line) +
           ". Словарь, скорее всего, будет скомпилирован неправильно!";
}

std::string WordOrDefinition(long long line) {
    return line % 3 == 1 ? "слово" : "определение";
}

}  // namespace

std::string Cut(std::string_view text, std::size_t maxCharacters) {
    return CutToCharacters(text, maxCharacters);
}

std::string Quote(std::string_view text, std::size_t maxCharacters) {
    return VisibleControls(Cut(text, maxCharacters));
}

std::string FindingText(const SourceFinding& f) {
    using K = SourceFinding::Kind;
    std::string text;
    switch (f.kind) {
        case K::ShiftedEntries: {
            const auto& d = f.Get<SourceFinding::Shifted>();
            text = "записи, скорее всего, сдвинуты, начиная с записи" + InLine(f.line) +
                   ": её третьей строкой" + InLine(f.line + 2) + " ожидался разделитель " +
                   (d.separator.empty() ? std::string("(пустая строка)") : Quoted(d.separator)) +
                   ", а стоит " + Quoted(f.quote) +
                   ". Не в своих строках записей: " + std::to_string(d.entriesOutOfStep) +
                   ". Здесь или чуть выше потеряна или добавлена строка.";
            break;
        }
        case K::NotUtf8: {
            const auto& d = f.Get<SourceFinding::LineNotUtf8>();
            text = "строка не в кодировке UTF-8" + InLine(f.line) + ", байт " +
                   std::to_string(d.position) + ": " + Quoted(f.quote);
            if (!d.reading.empty())
                text += "; в кодировке " + CodePageName(d.codePage) +
                        " это место читается так: " + Quoted(d.reading);
            text += ".";
            break;
        }
        case K::NotUtf8Summary: {
            const auto& d = f.Get<SourceFinding::LinesNotUtf8>();
            text = "строк не в кодировке UTF-8: " + std::to_string(d.lines) + " из " +
                   std::to_string(d.nonAsciiLines) + " строк с не-ASCII символами, первая" +
                   InLine(f.line) + ". ";
            // A code page is advised only when it reads those bytes as letters: the ANSI one
            // by its name, another as what the file should be saved from.
            if (!d.mostly || d.advisedCodePage == 0)
                text += d.mostly ? "Ни ANSI (" + CodePageName(d.ansiCodePage) +
                                       "), ни другая кодировка не читает эти байты как буквы: "
                                       "исправьте их или сохраните файл в UTF-8."
                                 : "Файл в UTF-8, а в этих строках — несколько случайных байтов: "
                                   "исправьте их, кодировку менять не нужно.";
            else if (d.advisedCodePage == d.ansiCodePage)
                text += "Файл, скорее всего, в кодировке ANSI: выберите её вместо UTF-8.";
            else
                text += "Файл, скорее всего, в кодировке " + CodePageName(d.advisedCodePage) +
                        ", а не в ANSI этой системы (" + CodePageName(d.ansiCodePage) +
                        "): сохраните его в UTF-8 (или укажите tolvekc -e " +
                        CodePageName(d.advisedCodePage) + ").";
            break;
        }
        case K::NulBytes: {
            const auto& d = f.Get<SourceFinding::Nul>();
            text = "в файле есть нулевые байты (NUL), первый из них" + InLine(d.line) + ", байт " +
                   std::to_string(d.position) +
                   ": это, похоже, не текстовый файл (программа, архив, документ). Выберите "
                   "текстовый файл словаря, а если файл текстовый, уберите из него эти байты.";
            break;
        }
        case K::Utf16WithoutBom:
            text = std::string("файл, похоже, в кодировке UTF-16 ") +
                   (f.Get<SourceFinding::Utf16>().bigEndian ? "BE" : "LE") +
                   " без метки порядка байтов (BOM): уже" + InLine(f.line) +
                   " каждый второй байт нулевой. Так его не прочитать: сохраните файл в "
                   "кодировке UTF-8 (или в UTF-16 с меткой BOM).";
            break;
        case K::EmptySource:
            text = f.Get<SourceFinding::Empty>().ctrlZ
                       ? "файл начинается с байта Ctrl-Z (0x1A), на котором исходный "
                         "файл кончается: в нём нет ни одной записи, и словарь "
                         "получится без слов. Проверьте, тот ли файл выбран."
                       : "файл пуст: в нём нет ни одной записи, и словарь получится без "
                         "слов. Проверьте, тот ли файл выбран.";
            break;
        case K::EmptyLastEntry:
            text = "последняя запись, с линии " + std::to_string(f.line) +
                   ", пуста: её начинает пустая строка в конце файла, отсюда и предупреждения о "
                   "пустых слове и определении. Уберите пустые строки в конце файла.";
            break;
        case K::EmptyWord:
            text = EmptyLine("пустая строка в слове после слова ", f);
            break;
        case K::EmptyDefinition:
            text = EmptyLine("пустая строка в определении слова ", f);
            break;
        case K::ValueTooLong: {
            const auto& d = f.Get<SourceFinding::TooLong>();
            text = WordOrDefinition(f.line) + InLine(f.line) +
                   " слишком длинное для SQLite: чтобы его сохранить, нужно " +
                   std::to_string(d.bytes) + " байт, а SQLite сохраняет не больше " +
                   std::to_string(d.limit) + ". Компиляция сохранит на его месте пустой текст.";
            break;
        }
        case K::MediaCloseBefore:
            text = "ссылка на мультимедиа без имени файла" + InLine(f.line) +
                   ": первый </5> стоит перед <5>, и они составляют пару: " + Quoted(f.quote) + ".";
            break;
        case K::MediaMissing:
            // A format's entry has no line of its own.
            text = "файл мультимедиа не существует" + (f.line > 0 ? InLine(f.line) : "") + ": " +
                   Quoted(f.quote) + " (искали " + Quoted(f.Get<SourceFinding::Missing>().path) +
                   ").";
            break;
        case K::LooksUtf8: {
            const auto& d = f.Get<SourceFinding::Misread>();
            text = "выбрана кодировка " +
                   (d.codePageNamed ? CodePageName(d.codePage)
                                    : "ANSI (" + CodePageName(d.codePage) + ")") +
                   ", но файл, похоже, в UTF-8: строк с не-ASCII символами в UTF-8 " +
                   std::to_string(d.lines) + ", первая" + InLine(f.line) + ": " + Quoted(f.quote) +
                   ". Выберите UTF-8.";
            break;
        }
        case K::LooksCp1251: {
            const auto& d = f.Get<SourceFinding::Misread>();
            text = "выбрана кодировка ANSI (" + CodePageName(d.codePage) +
                   " по языку системы), но текст похож на windows-1251: строк, похожих на "
                   "русский текст, " +
                   std::to_string(d.lines) + ", первая" + InLine(f.line) +
                   ": в windows-1251 она читается так: " + Quoted(f.quote) +
                   ". Задайте русский язык (например, LANG=ru_RU.UTF-8).";
            break;
        }
        case K::CrOnlyLineEnds:
            text =
                "в файле нет ни одного перевода строки (LF), только возвраты каретки (CR, "
                "как в старых файлах Mac): весь файл читается как одна строка" +
                InLine(f.line) + ". Сохраните его с концами строк LF или CR LF.";
            break;
        case K::Utf8Bom:
            text = "файл начинается с метки порядка байтов UTF-8 (BOM)" + InLine(f.line) +
                   ": метка не входит в первое слово";
            text.append(f.Get<SourceFinding::Bom>().chosen == SourceEncoding::Utf8
                            ? "."
                            : ", и файл прочитан как UTF-8, а не как выбранная ANSI.");
            break;
        case K::Utf16Bom: {
            const auto& d = f.Get<SourceFinding::Bom>();
            text = std::string("файл начинается с метки порядка байтов UTF-16 ") +
                   (d.bigEndian ? "BE" : "LE") + " (BOM)" + InLine(f.line) +
                   ": он прочитан как UTF-16 (Юникод Windows), а не как выбранная " +
                   std::string(EncodingName(d.chosen)) + ".";
            break;
        }
        case K::MediaWithoutName:
            text = "ссылка на мультимедиа без имени файла" + InLine(f.line) + ": " +
                   Quoted(f.quote) + ".";
            break;
        case K::MediaWithoutClose:
            text = "ссылка на мультимедиа без закрывающего </5>" + InLine(f.line) + ": " +
                   Quoted(f.quote) + ".";
            break;
        case K::MoreOfKind: {
            const auto& d = f.Get<SourceFinding::More>();
            text = "ещё " + std::string(KindName(d.of)) + ": " + std::to_string(d.count) +
                   ", первая из них" + InLine(f.line) + ".";
            break;
        }
    }
    return text;
}

std::string SourceFindingDiagnostic(std::string_view shownSource, const SourceFinding& finding) {
    return DiagnosticLine(DiagnosticOf(finding, {}), shownSource);
}

std::string DiagnosticLine(const Diagnostic& d, std::string_view shownPath) {
    std::string text(shownPath);
    if (d.line > 0) text.append(":").append(std::to_string(d.line));
    if (d.line > 0 && d.column > 0) text.append(":").append(std::to_string(d.column));
    switch (d.severity) {
        case DiagnosticSeverity::Error:
            text.append(": ошибка: ");
            break;
        case DiagnosticSeverity::Warning:
            text.append(": предупреждение: ");
            break;
        case DiagnosticSeverity::Note:
            text.append(": примечание: ");
            break;
    }
    return text.append(d.message);
}

std::string SourceFindingEntry(const SourceFinding& finding) {
    std::string text = FindingText(finding);
    if (finding.note) {
        // A note stands alone, as the run's own lines do; it starts with a capital. Every
        // finding's text begins with a two-byte Cyrillic letter.
        const std::size_t first = std::min<std::size_t>(2, text.size());
        return UpperCase(std::string_view(text).substr(0, first)) + text.substr(first);
    }
    return Framed("Внимание: " + text);
}

std::string AnsiCodePageOrigin(const tolvek::AnsiCodePageOrigin& origin) {
    std::string text = CodePageName(origin.codePage);
    if (origin.system) return text + " (кодовая страница ANSI системы)";
    if (origin.variable.empty()) return text + " (LC_ALL, LC_CTYPE и LANG не заданы)";
    text.append(" (по ").append(origin.variable).append("=");
    AppendOutside(origin.value, text);
    return text.append(")");
}

std::string AnsiCodePageNote(const tolvek::AnsiCodePageOrigin& origin) {
    return "Кодировка ANSI: " + AnsiCodePageOrigin(origin) + ".";
}

std::string NamedCodePage(int codePage) {
    return CodePageName(codePage) + " (задана явно)";
}

std::string NamedCodePageNote(int codePage) {
    return "Кодировка: " + NamedCodePage(codePage) + ".";
}

std::string RefusedRow(int code, std::string_view message, bool word, long long lineNumber) {
    std::string text = "Ошибка " + std::to_string(code) + ": ";
    AppendOutside(message, text);
    text.append("\r\n").append(word ? "Слово" : "Определение").append(InLine(lineNumber));
    text.append(" сохранено пустым, чтобы слова и определения остались в паре.");
    return Framed(text);
}

std::string RowsRolledBack(bool words) {
    return Framed(std::string(words ? "Слова" : "Определения") +
                  " не сохранены: SQLite отменил транзакцию после ошибки записи.");
}

std::string EmptyRowRefused(bool words) {
    return Framed(std::string(words ? "Слова" : "Определения") +
                  " не сохранены: SQLite не принял и пустой текст на месте отклонённой строки.");
}

std::string_view DatabaseStepText(DatabaseStep step) {
    switch (step) {
        case DatabaseStep::BeginWords:
            return "Не удалось начать транзакцию слов";
        case DatabaseStep::CommitWords:
            return "Не удалось сохранить слова (COMMIT)";
        case DatabaseStep::BeginDefinitions:
            return "Не удалось начать транзакцию определений";
        case DatabaseStep::CommitDefinitions:
            return "Не удалось сохранить определения (COMMIT)";
        case DatabaseStep::BeginProperties:
            return "Не удалось начать транзакцию свойств словаря";
        case DatabaseStep::WriteProperties:
            return "Не удалось записать свойства словаря";
        case DatabaseStep::CommitProperties:
            return "Не удалось сохранить свойства словаря (COMMIT)";
    }
    return {};
}

std::string MediaNotStored(std::string_view mediaName) {
    std::string text = "Не удалось сохранить файл мультимедиа \"";
    AppendVisibleControls(mediaName, text);
    return text.append("\"");
}

std::string MediaTooLarge(std::string_view mediaName, std::uint64_t bytes) {
    return MediaNotStored(mediaName) + " (" + std::to_string(bytes) + " байт)";
}

std::string OpeningForMediaFailed(std::string_view dictionaryPath) {
    std::string text = "Не удалось открыть файл словаря \"";
    AppendOutside(dictionaryPath, text);
    return text.append("\" для мультимедиа");
}

std::string PropertyTooLongEntry(const PropertyOverLimit& over) {
    static constexpr std::string_view kLabels[] = {
        "автор(ы) словаря", "полное название словаря", "короткое название словаря",
        "символы ввода",    "символы вывода",          "Ваше имя",
        "о словаре"};
    std::string text = "Свойство \"";
    text.append(kLabels[over.index < std::size(kLabels) ? over.index : 0]);
    text.append("\" слишком длинное: ").append(std::to_string(over.length));
    text.append(" байт, а поместится не больше ").append(std::to_string(over.limit));
    text.append(" (SQLite хранит все свойства словаря вместе не длиннее ");
    text.append(std::to_string(over.rowLimit)).append(" байт).");
    return Framed(text);
}

std::string InternalError(std::string_view what) {
    return Framed(std::string("Внутренняя ошибка: ").append(what));
}

std::string SourceReplaced(long long entries, LaterPass pass) {
    std::string text = "Исходный файл изменился во время компиляции: записей столько же (" +
                       std::to_string(entries) +
                       "), но это уже не тот файл (другие размер, время изменения или сам файл). ";
    text.append(pass == LaterPass::Definitions
                    ? kDefinitionsNotStored
                    : "Файлы мультимедиа могли попасть не к тем словам.");
    return Framed(text);
}

std::string CompileStarted(std::string_view sourcePath, const LocalDateTime& at) {
    char time[32];
    std::snprintf(time, sizeof time, "%02d.%02d.%04d %02d:%02d:%02d", at.day, at.month, at.year,
                  at.hour, at.minute, at.second);
    std::string text = "Компиляция \"";
    AppendOutside(sourcePath, text);
    return text.append("\", ").append(time).append(".");
}

std::string SourceNotFound(std::string_view path) {
    std::string text = "Исходный файл не найден: \"";
    AppendOutside(path, text);
    return Framed(text.append("\"."));
}

std::string NotWritten(std::string_view why) {
    std::string text = "Файл словаря не записан";
    if (!why.empty()) text.append(": ").append(why);
    return Framed(text.append("."));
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
    AppendOutside(message, text);  // a trigger's message may hold any bytes
    return Framed(text);
}

std::string SqliteFailure(std::string_view whatFailed, int code, std::string_view message) {
    std::string text(whatFailed);
    text.append(". Ошибка ").append(std::to_string(code)).append(": ");
    AppendOutside(message, text);
    return Framed(text);
}

std::string FileFailure(std::string_view whatFailed, std::string_view path,
                        std::string_view reason) {
    std::string text(whatFailed);
    text.append(" \"");
    AppendOutside(path, text);  // a file name on Linux is bytes, not necessarily UTF-8
    text.append("\": ");
    AppendOutside(reason, text);
    return Framed(text);
}

std::string_view FailedStepText(SourceFailure::Step step) {
    switch (step) {
        case SourceFailure::Step::Open:
            return "Не удалось открыть исходный файл";
        case SourceFailure::Step::Reopen:
            return "Не удалось заново открыть исходный файл";
        case SourceFailure::Step::Read:
            return "Не удалось прочитать исходный файл";
        case SourceFailure::Step::Close:
            return "Не удалось закрыть исходный файл";
    }
    return {};
}

namespace {

std::string Where(const SourceFailure& f) {
    std::string text = "\"";
    AppendOutside(f.path, text);
    text.append("\"");
    if (f.line > 0) text.append(", строка ").append(std::to_string(f.line));
    if (f.offset >= 0) text.append(", байт ").append(std::to_string(f.offset));
    return text;
}

}  // namespace

namespace {

// The part of a Lingvo dictionary a read was in (LsdPart), as "посреди …" takes it.
std::string LsdPartText(long long part) {
    switch (static_cast<LsdPart>(part)) {
        case LsdPart::Header:
            return "заголовка";
        case LsdPart::Tables:
            return "таблиц кодирования";
        case LsdPart::Pages:
            return "страницы заголовков";
        case LsdPart::Article:
            return "статьи";
        case LsdPart::Annotation:
            return "аннотации";
        case LsdPart::MediaList:
            return "списка файлов мультимедиа";
        case LsdPart::Medium:
            return "файла мультимедиа";
    }
    return {};
}

std::string LsdVersionText(long long version) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%llX", version);
    return text;
}

}  // namespace

std::string SourceProblemText(const SourceFailure& f) {
    using P = SourceFailure::Problem;
    std::string detail;
    AppendOutside(f.detail, detail);
    switch (f.problem) {
        case P::None:
            break;
        case P::CompanionMissing:
            return "рядом с ним нет нужного файла с тем же именем (" + detail + ")";
        case P::NotIfo:
            return "это не файл .ifo словаря StarDict: первая строка не \"StarDict's dict ifo "
                   "file\"";
        case P::IfoValueMissing:
            return "в файле .ifo нет значения " + detail;
        case P::IfoValueBad:
            return "в файле .ifo неверное значение " + detail;
        case P::OffsetBitsUnknown:
            return "idxoffsetbits=" + detail + ": смещения бывают только 32- или 64-битными";
        case P::TruncatedIndex:
            return "индекс обрывается: у последней записи нет смещения и длины статьи";
        case P::ArticlePastEnd:
            return "статья выходит за конец файла \"" + detail + "\" (её конец на байте " +
                   std::to_string(f.value) + ")";
        case P::ArticleTooLong:
            return "статья записи \"" + detail + "\" длиной " + std::to_string(f.value) +
                   " байт не поместится в словарь (SQLite хранит не больше " +
                   std::to_string(f.limit) + " байт)";
        case P::BrokenCompression:
            return detail.empty() ? "сжатые данные обрываются"
                                  : "сжатые данные повреждены (zlib: " + detail + ")";
        case P::NotDictzip:
            return "файл сжат gzip без таблицы блоков dictzip, статьи из него не прочитать "
                   "по смещениям: распакуйте его (gunzip) или сожмите заново программой dictzip";
        case P::DictzipCutShort:
            return "файл обрывается на этом байте, а его блоки dictzip идут до байта " +
                   std::to_string(f.value) + ": он записан или скопирован не до конца";
        case P::SynonymOutOfRange:
            return "синоним ссылается на запись " + std::to_string(f.value) +
                   " индекса, а в индексе их " + std::to_string(f.line);
        case P::BadIndexLine:
            return "строка индекса не в виде \"слово<TAB>смещение<TAB>длина\"";
        case P::ArticleDataBad:
            return "часть статьи выходит за конец статьи";
        case P::Malformed:
            return detail;
        case P::CompiledDictionary:
            return "это не исходный словарь, а файл SQLite (скомпилированный словарь?); исходный "
                   "файл из словаря выгружает tolvekc --export ФАЙЛ.tolvek -o ФАЙЛ.txt";
        case P::SectionPastEnd:
            return "файл обрывается: по его же оглавлению дальше должны быть данные, а файл "
                   "длиной " +
                   std::to_string(f.value) + " байт кончается раньше";
        case P::ChecksumWrong:
            return "контрольная сумма не сходится: данные повреждены";
        case P::MdictHeaderBad:
            return "это не словарь MDict: в начале нет его заголовка";
        case P::MdictVersionUnsupported:
            return "словарь MDict версии " + detail +
                   ": читаются версии 1.x и 2.x (пересоберите его в формате 2.0)";
        case P::MdictNeedsUserKey:
            return "ключи словаря MDict зашифрованы ключом регистрации пользователя; без этого "
                   "ключа словарь не прочитать, и подобрать его нельзя";
        case P::MdictBlockKindUnknown:
            return "блок сжат неизвестным способом (" + std::to_string(f.value) + ")";
        case P::MdictIndexBad:
            return "оглавление блоков не сходится с самими блоками";
        case P::BglHeaderBad:
            return "это не словарь Babylon (.bgl): нет его подписи или сжатых данных там, где "
                   "она их указывает";
        case P::BglRecordCut:
            return "запись обрывается: файл кончается раньше её конца";
        case P::SlobHeaderBad:
            return "это не словарь Aard 2 (.slob): в начале нет его подписи";
        case P::SlobEncodingUnsupported:
            return "словарь в кодировке " + detail + ": читаются словари slob в UTF-8";
        case P::SlobCompressionUnknown:
            return "блоки сжаты неизвестным способом (" + detail + ")";
        case P::SlobSizeWrong:
            return "по заголовку файл длиной " + detail +
                   " байт, а он другой: файл обрезан или дописан";
        case P::SlobStoreBad:
            return "блок или запись не там, где их указывает оглавление";
        case P::LsdHeaderBad:
            return "это не словарь Lingvo (.lsd): в начале нет его подписи «LingVo»";
        case P::LsdVersionUnknown:
            return "словарь Lingvo неизвестной версии " + LsdVersionText(f.value) +
                   ": читаются словари Lingvo 11, 12, x3, x5 и x6";
        case P::LsdCut:
            return "файл обрывается посреди " + LsdPartText(f.value) +
                   ": он кончается раньше, чем они";
        case P::LsdTableBad:
            return "таблица кодирования повреждена: она не задаёт коды своих знаков";
        case P::LsdHeadingBad:
            return "заголовок на странице заголовков не раскодировать: данные повреждены";
        case P::LsdArticleBad:
            return "статью не раскодировать: данные повреждены";
        case P::LsdCountWrong:
            return "заголовков " + std::to_string(f.value) + ", а по заголовку файла их " + detail +
                   ": страницы заголовков повреждены";
        case P::LsdMediumBad:
            return "файл мультимедиа " + detail + " не распаковать: данные повреждены";
        // A StarDict resource storage's faults.
        case P::StorageNotRifo:
            return "это не файл res.rifo хранилища ресурсов StarDict: первая строка не "
                   "\"StarDict's storage ifo file\"";
        case P::StorageEntryCut:
            return "индекс хранилища обрывается: у последней записи нет смещения и длины файла";
        case P::StorageEntryPastEnd:
            return "файл выходит за конец \"" + detail + "\" (его конец на байте " +
                   std::to_string(f.value) + ", а в данных " + std::to_string(f.limit) + " байт)";
        case P::StorageOutside:
            return "ссылка на файл вне папки словаря: хранилище не читается";
        case P::BglRecordTooLarge:
            return "запись длиной " + detail +
                   " байт больше наибольшего значения, которое можно "
                   "сохранить (1 000 000 000 байт)";
    }
    return {};
}

std::string SourceFailureText(const SourceFailure& failure) {
    if (failure.problem == SourceFailure::Problem::None) {
        std::string text(FailedStepText(failure.step));
        text.append(" \"");
        AppendOutside(failure.path, text);
        text.append("\": ");
        AppendOutside(failure.reason, text);
        return text;
    }
    SourceFailure where = failure;
    // The synonym's count of index entries is no line of its file.
    if (failure.problem == SourceFailure::Problem::SynonymOutOfRange) where.line = 0;
    return "Ошибка в исходном словаре " + Where(where) + ": " + SourceProblemText(failure) + ".";
}

namespace {

std::string Guillemets(std::string_view quote) {
    return "«" + VisibleControls(quote) + "»";
}

// What the notices of one kind are, for the notice that counts the ones not shown and for the
// no-entries error that names what took the source's lines.
std::string_view NoticeKindName(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::DslBodyWithoutHeadword:
            return "строк с отступом, которые не следуют ни за каким заголовком";
        case NoticeKind::DslHeadwordWithoutBody:
            return "заголовков без строк карточки с отступом";
        case NoticeKind::DslNothingToFind:
            return "заголовков, в которых нечего искать";
        case NoticeKind::DslCommentNotClosed:
            return "незакрытых комментариев";
        case NoticeKind::DslBlankLineInCard:
            return "пустых строк внутри карточек";
        case NoticeKind::DslIncludeMissing:
        case NoticeKind::DslIncludeRecursive:
        case NoticeKind::DslIncludeRepeated:
            return "неверных #INCLUDE";
        case NoticeKind::DslUnknownCodePage:
        case NoticeKind::DslUnknownLanguage:
        case NoticeKind::DslUnknownDirective:
            return "неизвестных заголовков";
        case NoticeKind::DslTagNotClosed:
        case NoticeKind::DslCloseWithoutOpen:
        case NoticeKind::DslUnknownTag:
        case NoticeKind::DslUnknownColour:
        case NoticeKind::DslTagOutOfPlace:
        case NoticeKind::DslTagRepeated:
        case NoticeKind::DslMalformedTag:
        case NoticeKind::DslBadTagAttribute:
        case NoticeKind::DslUnknownTagLanguage:
            return "ошибок в тегах карточек";
        case NoticeKind::DslOptionalNotClosed:
        case NoticeKind::DslUnsortedNotClosed:
        case NoticeKind::DslOptionalNotOpened:
        case NoticeKind::DslUnsortedNotOpened:
        case NoticeKind::DslOptionalReopened:
        case NoticeKind::DslUnsortedReopened:
        case NoticeKind::DslOnlyOptional:
        case NoticeKind::DslTagInHeadword:
        case NoticeKind::DslEmptyUnsorted:
            return "ошибок в скобках заголовков";
        case NoticeKind::DslHeadwordTooLong:
            return "слишком длинных заголовков";
        case NoticeKind::DslHeadwordTwiceInCard:
            return "заголовков, повторённых в своей карточке";
        case NoticeKind::DslHeadwordRepeated:
            return "заголовков, повторяющих заголовки других карточек";
        case NoticeKind::DslBackslashAtLineEnd:
            return "знаков «\\» в конце строки";
        case NoticeKind::DslCommentNotOpened:
            return "«}}» без «{{»";
        case NoticeKind::DslWordTooLong:
            return "слишком длинных слов";
        case NoticeKind::DslHashInLine:
            return "знаков «#» не в начале строки";
        case NoticeKind::DslAtMisplaced:
        case NoticeKind::DslSubcardEmpty:
        case NoticeKind::DslSubcardNotClosed:
        case NoticeKind::DslSubheadingEmpty:
            return "ошибок подкарточек «@»";
        case NoticeKind::DslTildeWithoutText:
            return "знаков «~», которым нечего подставить";
        case NoticeKind::DslDirectiveNotAtStart:
        case NoticeKind::DslDirectiveMissing:
        case NoticeKind::DslNameTooLong:
        case NoticeKind::DslDirectiveValueEmpty:
        case NoticeKind::DslValueNotQuoted:
        case NoticeKind::DslDirectiveEmpty:
        case NoticeKind::DslDirectiveMalformed:
        case NoticeKind::DslDirectiveRepeated:
            return "неверных директив";
        case NoticeKind::BadBytes:
            return "мест с байтами не в кодировке файла";
        case NoticeKind::DslSuspendedReference:
            return "ссылок на заголовки, которых в словаре нет";
        case NoticeKind::XdxfArticleWithoutKey:
            return "статей без ключа <k>";
        case NoticeKind::TabLineWithoutTab:
            return "строк без табуляции";
        case NoticeKind::MdxLinkToNoKey:
            return "ссылок @@@LINK на несуществующие ключи";
        case NoticeKind::MdxLinksInACircle:
            return "статей, чьи ссылки @@@LINK идут по кругу";
        case NoticeKind::BglEntryCutShort:
            return "оборванных записей статей";
        case NoticeKind::DictzipChunkOverlong:
            return "слишком длинных блоков dictzip";
        case NoticeKind::NoEntries:
        case NoticeKind::MoreOfKind:
            break;
    }
    return "таких же предупреждений";
}

// Why a source with bytes gave no entry, from the kind of notice most of its lines drew.
std::string NoEntriesWhy(const SourceNotice& n) {
    switch (n.value > 0 ? n.of : NoticeKind::NoEntries) {
        case NoticeKind::DslHeadwordWithoutBody:
            return ": ни у одного заголовка нет строк карточки, а строки карточки DSL начинаются "
                   "с пробела или табуляции";
        case NoticeKind::DslBodyWithoutHeadword:
            return ": строки с отступом не следуют ни за каким заголовком, а заголовок DSL "
                   "пишется с начала строки";
        case NoticeKind::TabLineWithoutTab:
            return ": ни в одной строке нет табуляции между словом и определением";
        case NoticeKind::XdxfArticleWithoutKey:
            return ": ни у одной статьи нет ключа <k>";
        default:
            break;
    }
    if (n.value > 0)
        return std::string(": всё, что в нём есть, пропущено (") +
               std::string(NoticeKindName(n.of)) + ": " + std::to_string(n.value) + ")";
    return ": в нём нет ничего, что этот формат считает записью";
}

}  // namespace

std::string NoticeMessage(const SourceNotice& n) {
    if (!n.text.empty() && n.kind != NoticeKind::MoreOfKind) return n.text;
    switch (n.kind) {
        case NoticeKind::DslBodyWithoutHeadword:
            return "строка с отступом " + Guillemets(n.quote) +
                   " не следует ни за каким заголовком: карточка без заголовка";
        case NoticeKind::DslHeadwordWithoutBody:
            return "у заголовка " + Guillemets(n.quote) +
                   " нет строк карточки с отступом: за ним " +
                   (n.value != 0 ? "конец файла" : "пустая строка");
        case NoticeKind::DslNothingToFind:
            return "в заголовке " + Guillemets(n.quote) +
                   " нечего искать: он весь в фигурных скобках";
        case NoticeKind::DslCommentNotClosed:
            return "комментарий «{{» не закрыт до конца файла: всё после него пропущено";
        case NoticeKind::DslBlankLineInCard:
        case NoticeKind::DslIncludeMissing:
        case NoticeKind::DslIncludeRecursive:
        case NoticeKind::DslIncludeRepeated:
        case NoticeKind::DslUnknownCodePage:
        case NoticeKind::DslUnknownLanguage:
        case NoticeKind::DslUnknownDirective:
        case NoticeKind::DslTagNotClosed:
        case NoticeKind::DslCloseWithoutOpen:
        case NoticeKind::DslUnknownTag:
        case NoticeKind::DslUnknownColour:
        case NoticeKind::DslTagOutOfPlace:
        case NoticeKind::DslTagRepeated:
        case NoticeKind::DslMalformedTag:
        case NoticeKind::DslBadTagAttribute:
        case NoticeKind::DslUnknownTagLanguage:
        case NoticeKind::DslOptionalNotClosed:
        case NoticeKind::DslUnsortedNotClosed:
        case NoticeKind::DslOptionalNotOpened:
        case NoticeKind::DslUnsortedNotOpened:
        case NoticeKind::DslOptionalReopened:
        case NoticeKind::DslUnsortedReopened:
        case NoticeKind::DslOnlyOptional:
        case NoticeKind::DslTagInHeadword:
        case NoticeKind::DslEmptyUnsorted:
        case NoticeKind::DslHeadwordTooLong:
        case NoticeKind::DslHeadwordTwiceInCard:
        case NoticeKind::DslHeadwordRepeated:
        case NoticeKind::DslBackslashAtLineEnd:
        case NoticeKind::DslCommentNotOpened:
        case NoticeKind::DslWordTooLong:
        case NoticeKind::DslHashInLine:
        case NoticeKind::DslDirectiveNotAtStart:
        case NoticeKind::DslAtMisplaced:
        case NoticeKind::DslSubcardEmpty:
        case NoticeKind::DslSubcardNotClosed:
        case NoticeKind::DslSubheadingEmpty:
        case NoticeKind::DslTildeWithoutText:
        case NoticeKind::DslDirectiveMissing:
        case NoticeKind::DslNameTooLong:
        case NoticeKind::DslDirectiveValueEmpty:
        case NoticeKind::DslValueNotQuoted:
        case NoticeKind::DslDirectiveEmpty:
        case NoticeKind::DslDirectiveMalformed:
        case NoticeKind::DslDirectiveRepeated:
        case NoticeKind::DslSuspendedReference:
            break;  // the DSL reader's texts word them
        case NoticeKind::BadBytes:
            return "байты, которые не текст в кодировке файла, показаны знаком «\xEF\xBF\xBD»";
        case NoticeKind::XdxfArticleWithoutKey:
            return "статья без ключа <k>: пропущена";
        case NoticeKind::TabLineWithoutTab:
            return "в строке " + Guillemets(n.quote) +
                   " нет табуляции между словом и определением: слово без определения";
        case NoticeKind::MdxLinkToNoKey: {
            std::string target;
            AppendOutside(n.detail, target);
            return "статья \"" + VisibleControls(n.quote) + "\" ссылается (@@@LINK) на \"" +
                   target + "\", а такого ключа в словаре нет";
        }
        case NoticeKind::MdxLinksInACircle:
            return "ссылки @@@LINK статьи \"" + VisibleControls(n.quote) + "\" идут по кругу";
        case NoticeKind::BglEntryCutShort:
            return "запись статьи обрывается раньше своего конца: пропущена";
        case NoticeKind::DictzipChunkOverlong:
            return "блок dictzip распаковывается длиннее своих " + std::to_string(n.value) +
                   " байт, лишнее отброшено";
        case NoticeKind::NoEntries:
            return "из источника не прочитано ни одной записи, хотя он не пуст" + NoEntriesWhy(n);
        case NoticeKind::MoreOfKind:
            return "ещё " + std::string(NoticeKindName(n.of)) + ": " + std::to_string(n.value) +
                   ", начиная с этого места";
    }
    return {};
}

std::string NoticeDiagnosticText(const SourceNotice& notice) {
    std::string text;
    if (notice.line == 0 && notice.offset >= 0)
        text.append("байт ").append(std::to_string(notice.offset)).append(": ");
    return text.append(NoticeMessage(notice)).append(".");
}

std::string SourceNoticeText(const SourceNotice& notice) {
    SourceFailure where;
    where.path = notice.path;
    where.line = notice.line;
    where.offset = notice.offset;
    // A column past the first is said: a reference or a bad byte may stand anywhere in a
    // long line.
    const std::string column =
        notice.line > 0 && notice.column > 1 ? ", столбец " + std::to_string(notice.column) : "";
    return Where(where) + column + ": " + NoticeMessage(notice) + ".";
}

std::string SourceNoticeEntry(const SourceNotice& notice) {
    if (notice.severity == NoticeSeverity::Error)
        return Framed("Ошибка в исходном словаре " + SourceNoticeText(notice));
    return Framed("Внимание: " + SourceNoticeText(notice));
}

std::string MediaPlaceFault(const SourceFailure& failure) {
    if (failure.problem != SourceFailure::Problem::None)
        return Where(failure) + ": " + SourceProblemText(failure);
    std::string text = "не удалось прочитать \"";
    AppendOutside(failure.path, text);
    text.append("\": ");
    AppendOutside(failure.reason, text);
    return text;
}

std::string SourceFailureEntry(const SourceFailure& failure) {
    return Framed(SourceFailureText(failure));
}

std::string_view FormatTitle(SourceFormat format) {
    switch (format) {
        case SourceFormat::Auto:
        case SourceFormat::ThreeLine:
            return "записи из трёх строк";
        case SourceFormat::Tab:
            return "слова и определения через табуляцию";
        case SourceFormat::StarDict:
            return "StarDict";
        case SourceFormat::Dictd:
            return "dictd";
        case SourceFormat::Dsl:
            return "DSL";
        case SourceFormat::Xdxf:
            return "XDXF";
        case SourceFormat::Compiled:
            return "скомпилированный словарь";
        case SourceFormat::Mdx:
            return "MDict (MDX)";
        case SourceFormat::Bgl:
            return "Babylon (BGL)";
        case SourceFormat::Gls:
            return "исходный текст Babylon (GLS)";
        case SourceFormat::Slob:
            return "Aard 2 (slob)";
        case SourceFormat::Lsd:
            return "Lingvo (LSD)";
    }
    return {};
}

std::string SourceFormatNote(const SourceDescription& source, SourceEncoding chosen,
                             int chosenCodePage) {
    std::string text = "Формат источника: ";
    text.append(FormatTitle(source.format)).append(", кодировка ");
    if (!source.encodingName.empty())
        text.append(source.encodingName);
    else if (source.encoding == SourceEncoding::Utf8)
        text.append("UTF-8");
    else if (source.encodingFixed && source.codePage != 0)
        text.append(NamedCodePage(source.codePage));
    else if (chosenCodePage != 0)
        text.append(NamedCodePage(chosenCodePage));
    else
        text.append(AnsiCodePageOrigin(SystemAnsiCodePageOrigin()));
    if (source.encodingFixed) {
        text.append(" (её задаёт формат");
        if (chosen != SourceEncoding::Utf8 || chosenCodePage != 0)
            text.append("; выбранная кодировка не используется");
        else
            text.append(", выбор кодировки не используется");
        text.append(")");
    }
    return text.append(".");
}

std::string SourceChanged(long long wordsRead, long long entriesRead, LaterPass pass) {
    const bool definitions = pass == LaterPass::Definitions;
    std::string text = "Исходный файл изменился во время компиляции: слов прочитано ";
    text.append(std::to_string(wordsRead))
        .append(", ")
        .append(definitions ? "определений" : "записей при добавлении мультимедиа")
        .append(" ");
    text.append(entriesRead == wordsRead ? std::string("больше") : std::to_string(entriesRead));
    text.append(".");
    if (definitions) text.append(" ").append(kDefinitionsNotStored);
    return Framed(text);
}

std::string EmptyWordWarning(std::string_view previousWord, long long lineNumber) {
    auto f = SourceFinding::At(SourceFinding::Kind::EmptyWord, lineNumber);
    f.quote = Quote(previousWord);
    return SourceFindingEntry(f);
}

std::string EmptyDefinitionWarning(std::string_view word, long long lineNumber) {
    auto f = SourceFinding::At(SourceFinding::Kind::EmptyDefinition, lineNumber);
    f.quote = Quote(word);
    return SourceFindingEntry(f);
}

std::string MediaMissing(std::string_view mediaName) {
    std::string text("файл не существует: ");
    AppendVisibleControls(mediaName, text);
    return text;
}

std::string MoreMediaMissing(long long count) {
    return "ещё ссылок на мультимедиа, которые ничего не сохранят: " + std::to_string(count) + ".";
}

std::string MediaStored(std::string_view mediaName) {
    std::string text("Файл ");
    AppendVisibleControls(mediaName, text);
    return text.append(" добавлен успешно.");
}

std::string MediaStoredFrom(std::string_view mediaName, std::string_view place, bool archive) {
    std::string text("Файл ");
    AppendVisibleControls(mediaName, text);
    text.append(archive ? " добавлен успешно (из архива \"" : " добавлен успешно (из папки \"");
    AppendVisibleControls(DecodeUtf8(place), text);
    return text.append("\").");
}

std::string MediaMissingFrom(std::string_view mediaName,
                             const std::vector<std::filesystem::path>& looked) {
    std::string text = MediaMissing(mediaName) + " (искали";
    for (std::size_t i = 0; i < looked.size(); ++i) {
        text.append(i == 0 ? " \"" : ", \"");
        AppendVisibleControls(
            DecodeUtf8(PathToUtf8(std::filesystem::path(looked[i]).make_preferred())), text);
        text.push_back('"');
    }
    return text.append(")");
}

std::string MediaOutside(std::string_view mediaName) {
    std::string text("файл мультимедиа \"");
    AppendVisibleControls(mediaName, text);
    return text.append("\" вне папки словаря: не сохранён");
}

std::string WarningCount(long long warnings, long long missingMedia) {
    return CountOfWarnings("предупреждений: ", warnings, missingMedia);
}

std::string WarningsSummary(long long warnings, long long missingMedia) {
    return CountOfWarnings("Предупреждений: ", warnings, missingMedia) + ".";
}

}  // namespace tolvek::logtext
