#include "cli/output_plan.h"

#include <cerrno>

#include "cli/absolute_path.h"
#include "cli/cli_texts.h"
#include "compile/log_texts.h"
#include "dictfile/dictionary_reader.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

using clitext::kDictionaryNotWritten;
using clitext::kNoDictionaryFolder;

bool FolderExists(const fs::path& folder, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec) {
        error = logtext::FileFailure(kNoDictionaryFolder, PathToUtf8(folder), SystemErrorText(ec));
        return false;
    }
    if (!fs::is_directory(status)) {
        error =
            logtext::FileFailure(kNoDictionaryFolder, PathToUtf8(folder), SystemErrorText(ENOTDIR));
        return false;
    }
    return true;
}

}  // namespace

bool MayReplace(const fs::path& file, const CommandLine& line, std::string& error,
                const std::vector<std::string>& companions) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return true;
    if (fs::is_directory(status)) {
        error =
            logtext::FileFailure(kDictionaryNotWritten, PathToUtf8(file), SystemErrorText(EISDIR));
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = logtext::FileFailure(kDictionaryNotWritten, PathToUtf8(file),
                                     clitext::kNotARegularOutput);
        return false;
    }
    bool source = fs::equivalent(file, PathFromUtf8(line.source), ec);
    for (const std::string& companion : companions)
        source = source || fs::equivalent(file, PathFromUtf8(companion), ec);
    if (source) {
        error =
            logtext::FileFailure(kDictionaryNotWritten, PathToUtf8(file), clitext::kIsTheSource);
        return false;
    }
    if (line.force) return true;
    bool compiled = false;
    std::string message;
    // A locked or damaged dictionary is not taken for some other file: SQLite's reason is given.
    if (const int rc = IsCompiledDictionary(file, compiled, message); rc != sqlite::kOk) {
        error = logtext::FileFailure(kDictionaryNotWritten, PathToUtf8(file),
                                     clitext::UnreadableAsDictionary(rc, message));
        return false;
    }
    if (compiled) return true;
    error = logtext::FileFailure(kDictionaryNotWritten, PathToUtf8(file),
                                 clitext::kNotADictionaryUseForce);
    return false;
}

bool PlanOutput(const CommandLine& line, OutputPlan& plan, std::string& error) {
    plan = OutputPlan{};
    if (line.datedName) {
        plan.dated = true;
        if (!line.outputDir.empty()) {
            if (!AbsolutePath(line.outputDir, plan.folder, error)) return false;
            plan.folder = plan.folder.lexically_normal();
            return FolderExists(plan.folder, error);
        }
        std::string reason;
        if (DictionariesFolder(plan.folder, reason)) return true;
        error = logtext::FileFailure(clitext::kDictionariesFolderNotMade, PathToUtf8(plan.folder),
                                     reason);
        return false;
    }
    if (!line.output.empty()) {
        if (!AbsolutePath(line.output, plan.file, error)) return false;
        plan.file = plan.file.lexically_normal();
    } else {
        fs::path folder;
        if (!AbsolutePath(line.outputDir.empty() ? "." : line.outputDir, folder, error))
            return false;
        plan.file = (folder / PathFromUtf8(line.source).stem()).lexically_normal();
        plan.file += ".tolvek";
    }
    return FolderExists(plan.file.parent_path(), error) && MayReplace(plan.file, line, error);
}

}  // namespace tolvek
