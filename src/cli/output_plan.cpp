#include "cli/output_plan.h"

#include <sys/stat.h>

#include <cerrno>

#include "compile/log_texts.h"
#include "dictfile/dictionary_reader.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoFolder = "Нет папки для файла словаря";
constexpr std::string_view kRefused = "Файл словаря не записан";

bool FolderExists(const fs::path& folder, std::string& error) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        error = logtext::FileFailure(kNoFolder, folder.string(), SystemErrorText(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = logtext::FileFailure(kNoFolder, folder.string(), SystemErrorText(ENOTDIR));
        return false;
    }
    return true;
}

// An existing file under the output name may be replaced when it is a compiled dictionary, or
// anything but a folder with --force; never the source itself.
bool MayReplace(const fs::path& file, const CommandLine& line, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return true;
    if (fs::is_directory(status)) {
        error = logtext::FileFailure(kRefused, file.string(), SystemErrorText(EISDIR));
        return false;
    }
    if (fs::equivalent(file, line.source, ec)) {
        error = logtext::FileFailure(kRefused, file.string(), "это исходный файл");
        return false;
    }
    if (line.force || IsCompiledDictionary(file)) return true;
    error = logtext::FileFailure(
        kRefused, file.string(),
        "файл существует и не является словарём .tolvek; заменить его: --force");
    return false;
}

}  // namespace

bool PlanOutput(const CommandLine& line, OutputPlan& plan, std::string& error) {
    std::error_code ec;
    plan = OutputPlan{};
    if (line.datedName) {
        plan.dated = true;
        if (!line.outputDir.empty()) {
            plan.folder = fs::absolute(line.outputDir, ec).lexically_normal();
            return FolderExists(plan.folder, error);
        }
        std::string reason;
        if (DictionariesFolder(plan.folder, reason)) return true;
        error =
            logtext::FileFailure("Не удалось создать папку словарей", plan.folder.string(), reason);
        return false;
    }
    if (!line.output.empty()) {
        plan.file = fs::absolute(line.output, ec).lexically_normal();
    } else {
        const fs::path folder = fs::absolute(line.outputDir.empty() ? "." : line.outputDir, ec);
        plan.file = (folder / fs::path(line.source).stem()).lexically_normal();
        plan.file += ".tolvek";
    }
    return FolderExists(plan.file.parent_path(), error) && MayReplace(plan.file, line, error);
}

}  // namespace tolvek
