// tolvekc: compiles a source dictionary into a .tolvek file from the command line, with the
// same run, the same file and the same log texts as the window.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/check_command.h"
#include "cli/terminal_sink.h"
#include "compile/compilation_run.h"
#include "dictfile/stored_values.h"
#include "platform/file_system.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;
using namespace tolvek;

namespace {

// The about text as the window's memo gives it: lines joined by CR LF, no line break after
// the last line.
std::string AsMemoText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n')
            out.append("\r\n");
        else
            out.push_back(c);
    }
    if (out.size() >= 2 && out.ends_with("\r\n")) out.resize(out.size() - 2);
    return out;
}

bool ReadWholeFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Компилирует исходный словарь в файл .tolvek.", "tolvekc"};
    std::string source, encoding = "utf-8", aboutFile, outputDir, output;
    CompileRequest request;
    bool quiet = false, check = false, strict = false;
    app.add_option("SOURCE", source, "исходный словарь")->required();
    app.add_option("-e,--encoding", encoding, "кодировка исходного файла (utf-8 или ansi)")
        ->check(CLI::IsMember({"utf-8", "ansi"}, CLI::ignore_case))
        ->capture_default_str();
    app.add_option("--author", request.author, "автор(ы) словаря");
    app.add_option("--full-name", request.fullName, "полное название словаря");
    app.add_option("--short-name", request.shortName, "короткое название словаря");
    app.add_option("--input-symbols", request.inputSymbols, "символы ввода");
    app.add_option("--output-symbols", request.outputSymbols, "символы вывода");
    app.add_option("--compiled-by", request.compiledBy, "Ваше имя");
    auto* about = app.add_option("--about", request.about, "о словаре (UTF-8)");
    app.add_option("--about-file", aboutFile, "о словаре, из файла в UTF-8")
        ->check(CLI::ExistingFile)
        ->excludes(about);
    auto* dir = app.add_option("-d,--output-dir", outputDir,
                               "папка для файла (по умолчанию dictionaries рядом с программой)");
    app.add_option("-o,--output", output, "записать именно этот файл; он не должен существовать")
        ->excludes(dir);
    app.add_flag("-m,--multimedia", request.multimedia, "компилировать с мультимедиа");
    app.add_flag("-q,--quiet", quiet, "без лога и индикатора на stderr");
    app.add_flag("--check", check, "только проверить исходный файл: ничего не записывать");
    app.add_flag("--strict", strict, "код возврата 1, если в логе есть предупреждение");
    bool noSourceCheck = false;  // hidden: bench/run.sh measures what the check costs
    app.add_flag("--no-source-check", noSourceCheck)->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints its message; every usage error is status 2, --help is 0.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (!aboutFile.empty() && !ReadWholeFile(aboutFile, request.about)) {
        std::cerr << "tolvekc: не удалось прочитать " << aboutFile << "\n";
        return 2;
    }
    // Texts from the command line are stored as typed, as well-formed UTF-8.
    for (std::string* text :
         {&request.author, &request.fullName, &request.shortName, &request.inputSymbols,
          &request.outputSymbols, &request.compiledBy, &request.about})
        *text = DecodeUtf8(*text);
    request.about = ReplaceQuotes(AsMemoText(request.about));
    request.encoding =
        (encoding == "ansi" || encoding == "ANSI") ? SourceEncoding::Ansi : SourceEncoding::Utf8;
    std::error_code ec;
    request.sourcePath = fs::absolute(source, ec).string();
    if (check)
        return RunCheck({request.sourcePath, source, request.encoding, request.multimedia}, stdout);

    OutputTarget target;
    if (!output.empty())
        target.exactFile = fs::absolute(output, ec);
    else
        target.folder = outputDir.empty() ? ProgramFolder() / "dictionaries" : fs::path(outputDir);

    TerminalSink sink(stderr, quiet, ::isatty(STDERR_FILENO) == 1);
    CompilationRun run(sink);
    run.SetSourceCheck(!noSourceCheck);
    const RunOutcome outcome = run.Run(request, target);
    if (outcome.completed && !outcome.errorLogged) {
        std::cout << outcome.file.string() << std::endl;
        return strict && outcome.warningLogged ? 1 : 0;
    }
    return 1;
}
