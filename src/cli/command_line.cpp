#include "cli/command_line.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli/absolute_path.h"
#include "cli/cli_texts.h"
#include "cli/russian_formatter.h"
#include "formats/format_table.h"
#include "platform/ascii_case.h"
#include "platform/code_page_names.h"
#include "platform/interrupts.h"
#include "platform/path_text.h"
#include "platform/system_terms.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

using namespace clitext;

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
                .append(kInterrupted);
        } else {
            lines.append(kOr);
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
            if (extra.size() > 1 && extra[0] == '-') return UnknownOption(extra);
        return ExtraArguments(Joined(extras));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !name.empty()) {
        const auto* option = app.get_option_no_throw(name);
        if (option != nullptr && option->get_type_name().empty()) return TakesNoValue(name);
        if (option != nullptr && option->get_expected_min() > 1)
            return NeedsValues(name, option->get_type_name());
        return NeedsValue(name);
    }
    if (!name.empty()) return BadValue(name);
    return kBadCommandLine;
}

}  // namespace

std::optional<EncodingChoice> EncodingNamed(const std::string& name) {
    const std::string lower = AsciiLower(name);
    if (lower == "utf-8" || lower == "utf8") return EncodingChoice{SourceEncoding::Utf8, 0};
    if (lower == "ansi") return EncodingChoice{SourceEncoding::Ansi, 0};
    if (const int codePage = CodePageNamed(lower))
        return EncodingChoice{SourceEncoding::Ansi, codePage};
    return std::nullopt;
}

void DefineOptions(CLI::App& app, CommandLine& line) {
    app.description(kDescription);
    app.footer(HelpFooter() + InterruptStatuses());
    app.formatter(std::make_shared<RussianFormatter>());
    // The same options everywhere: "/x" is a path (wine hands Unix paths over as they are),
    // never an option, Windows or not.
    app.allow_windows_style_options(false);
    app.set_help_flag("-h,--help", kHelpOption)->group(kGeneralGroup);
    app.add_option(kSourceValue, line.source, kSourceOption);

    const auto text = [&](const char* name, std::string& into, const char* description) {
        return app.add_option(name, into, description)
            ->type_name(kTextValue)
            ->group(kPropertiesGroup);
    };
    text("--author", line.request.author, kAuthorOption);
    text("--full-name", line.request.fullName, kFullNameOption);
    text("--short-name", line.request.shortName, kShortNameOption);
    text("--input-symbols", line.request.inputSymbols, kInputSymbolsOption);
    text("--output-symbols", line.request.outputSymbols, kOutputSymbolsOption);
    text("--compiled-by", line.request.compiledBy, kCompiledByOption);
    text("--about", line.request.about, kAboutOption);
    app.add_option("--about-file", line.aboutFile, kAboutFileOption)
        ->type_name(kFileValue)
        ->group(kPropertiesGroup);
    app.add_option("--properties", line.propertiesFile, kPropertiesOption)
        ->type_name(kFileValue)
        ->group(kPropertiesGroup);

    app.add_option("-e,--encoding", line.encoding, EncodingOption(Terms().ansiCodePage))
        ->type_name(kEncodingValue)
        ->group(kCompileGroup);
    app.add_option("--from", line.from, FromOption())
        ->type_name(kFormatValue)
        ->group(kCompileGroup);
    app.add_flag("-m,--multimedia", line.request.multimedia, kMultimediaOption)
        ->group(kCompileGroup);
    // One folder after each --media-dir, so that the source that follows is not taken for one.
    app.add_option("--media-dir", line.mediaDirs, kMediaDirOption)
        ->type_name(kFolderValue)
        ->allow_extra_args(false)
        ->group(kCompileGroup);
    app.add_option("-d,--output-dir", line.outputDir, kOutputDirOption)
        ->type_name(kFolderValue)
        ->group(kCompileGroup);
    app.add_option("-o,--output", line.output, kOutputOption)
        ->type_name(kFileValue)
        ->group(kCompileGroup);
    app.add_flag("--dated-name", line.datedName, DatedNameOption(Terms().dictionariesFolder))
        ->group(kCompileGroup);
    app.add_flag("--strict", line.strict, kStrictOption)->group(kCompileGroup);
    app.add_option("--diagnostics", line.diagnostics, kDiagnosticsOption)
        ->type_name(kFormatValue)
        ->group(kCompileGroup);
    app.add_flag("--check", line.check, kCheckOption)->group(kCompileGroup);
    app.add_flag("--convert", line.convert, kConvertOption)->group(kCompileGroup);
    app.add_flag("--no-source-check", line.noSourceCheck)->group("");
    app.add_flag("-f,--force", line.force, kForceOption)->group(kCompileGroup);

    app.add_option("--info", line.infoFile, kInfoOption)
        ->type_name(kDictionaryValue)
        ->group(kModesGroup);
    app.add_option("--lookup", line.lookup, kLookupOption)
        ->type_name(kLookupValue)
        ->expected(2)
        ->group(kModesGroup);
    app.add_option("--export", line.exportFile, kExportOption)
        ->type_name(kDictionaryValue)
        ->group(kModesGroup);
    app.add_flag("--version", line.version, kVersionOption)->group(kModesGroup);

    app.add_flag("-q,--quiet", line.quiet, kQuietOption)->group(kGeneralGroup);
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
    std::cerr << UsageErrorText(message);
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
        return UsageError(NotTogether(modes[0]->get_name(), modes[1]->get_name()));
    if (modes.size() == 1 && modes[0]->get_name() == "--export") {
        // Writing a source takes an output and may replace it; nothing else of a compile.
        for (const CLI::Option* option : compileOptions)
            if (option->get_name() != "--output" && option->get_name() != "--force")
                return UsageError(NotWith(option->get_name(), "--export"));
        if (!line.source.empty()) return UsageError(ExtraArgument(line.source));
        if (line.output.empty()) return UsageError(kExportNeedsOutput);
        return std::nullopt;
    }
    if (modes.size() == 1) {
        if (!compileOptions.empty())
            return UsageError(NotWith(compileOptions[0]->get_name(), modes[0]->get_name()));
        if (!line.source.empty()) return UsageError(ExtraArgument(line.source));
        return std::nullopt;
    }
    if (line.source.empty()) return UsageError(kNoSource);
    if (!line.output.empty() && (!line.outputDir.empty() || line.datedName))
        return UsageError(NotWith("-o", line.datedName ? "--dated-name" : "-d"));
    if (!line.aboutFile.empty() && app.get_option("--about")->count() > 0)
        return UsageError(NotTogether("--about", "--about-file"));
    if (line.check && (!line.output.empty() || !line.outputDir.empty() || line.datedName ||
                       line.force || line.strict))
        return UsageError(kCheckWritesNothing);
    if (line.convert && line.check) return UsageError(NotWith("--convert", "--check"));
    if (line.convert && line.output.empty()) return UsageError(kConvertNeedsOutput);
    if (line.convert && (!line.outputDir.empty() || line.datedName))
        return UsageError(kConvertWritesOneFile);
    if (line.datedName && line.force) return UsageError(NotWith("--force", "--dated-name"));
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
        if (!IsValidUtf8(*text)) return UsageError(NotUtf8Option(name));
    if (EncodingNamed(line.encoding) == std::nullopt)
        return UsageError(UnknownEncoding(line.encoding, kCodePageExamples));
    if (line.diagnostics != "log" && line.diagnostics != "gnu" && line.diagnostics != "json")
        return UsageError(UnknownDiagnostics(line.diagnostics));
    if (!line.from.empty()) {
        const std::optional<SourceFormat> format = SourceFormatNamed(line.from);
        if (!format) return UsageError(UnknownFormat(line.from));
    }
    return std::nullopt;
}

std::optional<int> ResolveMediaFolders(CommandLine& line) {
    if (line.mediaDirs.empty()) return std::nullopt;
    if (!line.request.multimedia) return UsageError(kMediaDirNeedsMultimedia);
    for (const std::string& given : line.mediaDirs) {
        std::filesystem::path folder;
        std::string error;
        std::error_code ec;
        if (!AbsolutePath(given, folder, error)) return UsageError(error);
        if (!std::filesystem::is_directory(folder, ec)) return UsageError(NoMediaFolder(given));
        line.request.mediaFolders.push_back(PathToUtf8(folder));
    }
    return std::nullopt;
}

}  // namespace tolvek
