#include "cli/command_line.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/cli_texts.h"
#include "cli/russian_formatter.h"
#include "platform/code_page_names.h"
#include "platform/interrupts.h"
#include "platform/system_terms.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr const char* kDescription =
    "tolvekc — компилятор словарей tolvek: преобразует исходный словарь (текстовый файл)\n"
    "в файл словаря .tolvek, базу данных SQLite, которую открывает словарь tolvek.";

constexpr const char* kFooter =
    "Исходный файл: записи из трёх строк подряд — слово, его определение и строка-разделитель,\n"
    "содержимое которой не важно. Кодировка UTF-8, ANSI или другая кодовая страница (-e);\n"
    "строка кончается LF или CR LF. Источником может быть и словарь другого формата:\n"
    "StarDict (.ifo рядом с .idx и .dict или .dict.dz), dictd (.index рядом с .dict\n"
    "или .dict.dz), слова и определения через табуляцию (.tab, .tsv); см. --from.\n"
    "\n"
    "Файл словаря: по умолчанию ИМЯ.tolvek в текущей папке, где ИМЯ — имя исходного файла\n"
    "без расширения; с -d — в указанной папке, с -o — именно указанный файл. Компиляция\n"
    "пишет во временный файл рядом (ИМЯ.tolvek.unfinished-XXXXXX) и ставит его на место\n"
    "только после полной компиляции без ошибок: при ошибке или прерывании прежний файл\n"
    "остаётся как был. Существующий словарь заменяется, любой другой файл — только с --force.\n"
    "В stdout выводится только путь готового файла; ход компиляции, предупреждения\n"
    "и ошибки — в stderr.\n"
    "\n"
    "Код возврата:\n"
    "  0         словарь скомпилирован без ошибок (для --check: ничего не найдено; для\n"
    "            --info и --lookup: файл прочитан, он цел, слово найдено)\n"
    "  1         ошибка или, с --strict, предупреждение; она описана в stderr (для\n"
    "            --check: что-то найдено)\n"
    "  2         неверная командная строка";

// The statuses of this system's interrupts, one line each, in the order of their numbers.
std::string InterruptStatuses() {
    std::vector<KnownInterrupt> known = KnownInterrupts();
    std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) {
        return a.interrupt.exitStatus < b.interrupt.exitStatus;
    });
    std::string lines;
    for (std::size_t i = 0; i < known.size(); ++i) {
        const int status = known[i].interrupt.exitStatus;
        const bool first = i == 0 || known[i - 1].interrupt.exitStatus != status;
        if (first) {
            const std::string number = std::to_string(status);
            lines.append("\n  ")
                .append(number)
                .append(10 - number.size(), ' ')
                .append("прервано: ");
        } else {
            lines.append(" или ");
        }
        lines.append(known[i].interrupt.name);
        if (*known[i].cause != '\0') lines.append(" (").append(known[i].cause).append(")");
    }
    return lines;
}

// The option's name as the user wrote it, from one of CLI11's messages ("--author: 1
// required TEXT missing", "Expected ... arguments to --lookup, got 1").
std::string OptionNamed(const std::string& message) {
    std::istringstream words(message);
    for (std::string word; words >> word;) {
        while (!word.empty() && (word.back() == ':' || word.back() == ','))
            word.pop_back();
        if (word.size() > 1 && word[0] == '-') return word;
    }
    return {};
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out.append(out.empty() ? "" : " ").append(item);
    return out;
}

// CLI11's parse errors, said in Russian.
std::string RussianParseError(const CLI::ParseError& error, const CLI::App& app) {
    const std::string name = OptionNamed(error.what());
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const auto extras = app.remaining();
        for (const auto& extra : extras)
            if (extra.size() > 1 && extra[0] == '-') return "неизвестный параметр " + extra;
        return "лишние аргументы: " + Joined(extras);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !name.empty()) {
        const auto* option = app.get_option_no_throw(name);
        if (option != nullptr && option->get_type_name().empty())
            return "параметр " + name + " не принимает значения";
        if (option != nullptr && option->get_expected_min() > 1)
            return "параметру " + name + " нужны значения: " + option->get_type_name();
        return "параметру " + name + " нужно значение";
    }
    if (!name.empty()) return "недопустимое значение параметра " + name;
    return "неверная командная строка";
}

}  // namespace

std::optional<EncodingChoice> EncodingNamed(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "utf-8" || lower == "utf8") return EncodingChoice{SourceEncoding::Utf8, 0};
    if (lower == "ansi") return EncodingChoice{SourceEncoding::Ansi, 0};
    if (const int codePage = CodePageNamed(lower))
        return EncodingChoice{SourceEncoding::Ansi, codePage};
    return std::nullopt;
}

void DefineOptions(CLI::App& app, CommandLine& line) {
    app.description(kDescription);
    app.footer(kFooter + InterruptStatuses());
    app.formatter(std::make_shared<RussianFormatter>());
    // The same options everywhere: "/x" is a path (wine hands Unix paths over as they are),
    // never an option, Windows or not.
    app.allow_windows_style_options(false);
    app.set_help_flag("-h,--help", "эта справка")->group(kGeneralGroup);
    app.add_option("ИСТОЧНИК", line.source, "исходный словарь");

    const auto text = [&](const char* name, std::string& into, const char* description) {
        return app.add_option(name, into, description)->type_name("ТЕКСТ")->group(kPropertiesGroup);
    };
    text("--author", line.request.author, "автор(ы) словаря");
    text("--full-name", line.request.fullName, "полное название словаря");
    text("--short-name", line.request.shortName, "короткое название словаря");
    text("--input-symbols", line.request.inputSymbols, "символы ввода");
    text("--output-symbols", line.request.outputSymbols, "символы вывода");
    text("--compiled-by", line.request.compiledBy, "Ваше имя");
    text("--about", line.request.about, "о словаре");
    app.add_option("--about-file", line.aboutFile, "о словаре, из файла в UTF-8")
        ->type_name("ФАЙЛ")
        ->group(kPropertiesGroup);
    app.add_option("--properties", line.propertiesFile,
                   "свойства из файла ключ=значение в UTF-8, как его пишет\n"
                   "--export (ключи author, full-name, short-name,\n"
                   "input-symbols, output-symbols, compiled-by, about;\n"
                   "\\n — перевод строки). Параметры выше важнее файла")
        ->type_name("ФАЙЛ")
        ->group(kPropertiesGroup);

    app.add_option("-e,--encoding", line.encoding,
                   "кодировка источника: utf-8 (по умолчанию), ansi — кодовая\n"
                   "страница ANSI " +
                       std::string(Terms().ansiCodePage) +
                       ", или\n"
                       "кодовая страница по имени или номеру: windows-1251 (cp1251,\n"
                       "1251), cp866, koi8-r, iso-8859-5 и другие")
        ->type_name("КОДИРОВКА")
        ->group(kCompileGroup);
    app.add_option("--from", line.from,
                   "формат источника: three-line (записи из трёх строк), tab,\n"
                   "stardict, dictd, dsl, xdxf. Без него формат узнаётся по\n"
                   "имени и содержимому файла: .ifo — StarDict, .index — dictd,\n"
                   ".tab и .tsv — через табуляцию, иное — записи из трёх строк")
        ->type_name("ФОРМАТ")
        ->group(kCompileGroup);
    app.add_flag("-m,--multimedia", line.request.multimedia,
                 "сохранить и файлы мультимедиа, названные в определениях\n"
                 "как <5>путь/к/файлу.wav</5> (путь от папки источника)")
        ->group(kCompileGroup);
    app.add_option("-d,--output-dir", line.outputDir, "записать файл в эту папку (она должна быть)")
        ->type_name("ПАПКА")
        ->group(kCompileGroup);
    app.add_option("-o,--output", line.output, "записать именно этот файл")
        ->type_name("ФАЙЛ")
        ->group(kCompileGroup);
    app.add_flag("--dated-name", line.datedName,
                 "назвать файл по началу компиляции, ДДММГГГГЧЧММСС.tolvek, как\n"
                 "окно, и писать, как окно, прямо в него; существующий файл с\n"
                 "таким именем не трогается. Без -d — в папку словарей окна:\n"
                 "dictionaries рядом с программой, если она есть, иначе\n" +
                     std::string(Terms().dictionariesFolder))
        ->group(kCompileGroup);
    app.add_flag("--strict", line.strict,
                 "предупреждение (и ненайденный файл мультимедиа) считается\n"
                 "ошибкой: код возврата 1, файл словаря не записывается")
        ->group(kCompileGroup);
    app.add_option("--diagnostics", line.diagnostics, clitext::kDiagnosticsHelp)
        ->type_name("ФОРМАТ")
        ->group(kCompileGroup);
    app.add_flag("--check", line.check, clitext::kCheckHelp)->group(kCompileGroup);
    app.add_flag("--convert", line.convert,
                 "записать словарь любого формата как источник из трёх строк\n"
                 "(UTF-8) в файл -o: tolvekc ФАЙЛ даст из него те же строки,\n"
                 "что и из словаря; словарь не компилируется")
        ->group(kCompileGroup);
    app.add_flag("--no-source-check", line.noSourceCheck)->group("");
    app.add_flag("-f,--force", line.force, "заменить существующий файл, даже если это не словарь")
        ->group(kCompileGroup);

    app.add_option("--info", line.infoFile,
                   "свойства словаря, число слов, определений и файлов\n"
                   "мультимедиа, проверка целостности")
        ->type_name("ФАЙЛ.tolvek")
        ->group(kModesGroup);
    app.add_option("--lookup", line.lookup,
                   "найти слово, как его ищет словарь (без кавычек, в верхнем\n"
                   "регистре), и вывести его определения")
        ->type_name("ФАЙЛ.tolvek СЛОВО")
        ->expected(2)
        ->group(kModesGroup);
    app.add_option("--export", line.exportFile,
                   "выгрузить словарь в исходный файл -o ФАЙЛ.txt (UTF-8):\n"
                   "слова (как хранятся: без кавычек, прописными) и определения\n"
                   "(&quot; снова как \"); файлы мультимедиа — в папку ФАЙЛА.txt\n"
                   "по путям из определений; свойства — в ФАЙЛ.properties\n"
                   "(для --properties). Существующие файлы заменяются только\n"
                   "с --force. Код возврата 1, если что-то не записано или\n"
                   "скомпилируется не в то же самое (об этом сказано в stderr)")
        ->type_name("ФАЙЛ.tolvek")
        ->group(kModesGroup);
    app.add_flag("--version", line.version, "версия программы и библиотек")->group(kModesGroup);

    app.add_flag("-q,--quiet", line.quiet,
                 "без хода компиляции; предупреждения и ошибки выводятся всегда")
        ->group(kGeneralGroup);
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        return UsageError(RussianParseError(e, app));
    }
    return std::nullopt;
}

int UsageError(const std::string& message) {
    std::cerr << "tolvekc: " << message << "\nСправка: tolvekc --help\n";
    return 2;
}

std::optional<int> CheckModes(const CLI::App& app, const CommandLine& line) {
    std::vector<const CLI::Option*> modes, compileOptions;
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0) continue;
        if (option->get_group() == kModesGroup)
            modes.push_back(option);
        else if (option->get_group() == kPropertiesGroup || option->get_group() == kCompileGroup)
            compileOptions.push_back(option);
    }
    if (modes.size() > 1)
        return UsageError(modes[0]->get_name() + " и " + modes[1]->get_name() + " не сочетаются");
    if (modes.size() == 1 && modes[0]->get_name() == "--export") {
        // Writing a source takes an output and may replace it; nothing else of a compile.
        for (const CLI::Option* option : compileOptions)
            if (option->get_name() != "--output" && option->get_name() != "--force")
                return UsageError(option->get_name() + " не сочетается с --export");
        if (!line.source.empty()) return UsageError("лишний аргумент: " + line.source);
        if (line.output.empty()) return UsageError("для --export нужен -o ФАЙЛ.txt");
        return std::nullopt;
    }
    if (modes.size() == 1) {
        if (!compileOptions.empty())
            return UsageError(compileOptions[0]->get_name() + " не сочетается с " +
                              modes[0]->get_name());
        if (!line.source.empty()) return UsageError("лишний аргумент: " + line.source);
        return std::nullopt;
    }
    if (line.source.empty()) return UsageError("не указан исходный файл");
    if (!line.output.empty() && (!line.outputDir.empty() || line.datedName))
        return UsageError(std::string("-o не сочетается с ") +
                          (line.datedName ? "--dated-name" : "-d"));
    if (!line.aboutFile.empty() && app.get_option("--about")->count() > 0)
        return UsageError("--about и --about-file не сочетаются");
    if (line.check && (!line.output.empty() || !line.outputDir.empty() || line.datedName ||
                       line.force || line.strict))
        return UsageError(
            "--check ничего не записывает: -o, -d, --dated-name, --force и "
            "--strict с ним не сочетаются");
    if (line.convert && line.check) return UsageError("--convert не сочетается с --check");
    if (line.convert && line.output.empty()) return UsageError("--convert пишет в файл: нужен -o");
    if (line.convert && (!line.outputDir.empty() || line.datedName))
        return UsageError("--convert пишет в файл -o: -d и --dated-name с ним не сочетаются");
    if (line.datedName && line.force) return UsageError("--force не сочетается с --dated-name");
    // The file stores its texts as UTF-8: other bytes would become U+FFFD without a word.
    const std::pair<const char*, const std::string*> texts[] = {
        {"--author", &line.request.author},
        {"--full-name", &line.request.fullName},
        {"--short-name", &line.request.shortName},
        {"--input-symbols", &line.request.inputSymbols},
        {"--output-symbols", &line.request.outputSymbols},
        {"--compiled-by", &line.request.compiledBy},
        {"--about", &line.request.about},
    };
    for (const auto& [name, text] : texts)
        if (!IsValidUtf8(*text))
            return UsageError(std::string("текст параметра ") + name + " не в кодировке UTF-8");
    if (EncodingNamed(line.encoding) == std::nullopt)
        return UsageError("неизвестная кодировка " + line.encoding +
                          ": utf-8, ansi или кодовая страница, например " +
                          std::string(kCodePageExamples));
    if (line.diagnostics != "log" && line.diagnostics != "gnu" && line.diagnostics != "json")
        return UsageError(clitext::UnknownDiagnostics(line.diagnostics));
    if (!line.from.empty()) {
        const std::optional<SourceFormat> format = SourceFormatNamed(line.from);
        if (!format)
            return UsageError("неизвестный формат " + line.from +
                              ": three-line, tab, stardict, dictd, dsl или xdxf");
    }
    return std::nullopt;
}

}  // namespace tolvek
