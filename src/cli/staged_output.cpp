#include "cli/staged_output.h"

#include <random>

#include "dictfile/dictionary_file_name.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

std::string RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = kLetters[pick(random)];
    return suffix;
}

}  // namespace

std::filesystem::path UnfinishedNameBeside(const std::filesystem::path& path) {
    return PathFromUtf8(PathToUtf8(path) + ".unfinished-" + RandomSuffix());
}

StagedOutput::StagedOutput(std::filesystem::path output)
    : output_(std::move(output)), temporary_(UnfinishedNameBeside(output_)) {}

std::filesystem::path StagedOutput::TemporaryJournal() const {
    return JournalPath(temporary_);
}

bool StagedOutput::Commit(std::string& reason) {
    switch (PutFileInPlace(temporary_, output_, reason)) {
        case ReplaceResult::Replaced: {
            committed_ = true;
            // Only now: until the rename the old dictionary may still need its journal.
            std::error_code ec;
            std::filesystem::remove(JournalPath(output_), ec);
            return true;
        }
        case ReplaceResult::TargetInUse:
            // The finished dictionary is kept: the author closes the other program and
            // renames it by hand instead of compiling again.
            kept_ = true;
            reason =
                "файл открыт другой программой (например, читалкой словарей). Новый "
                "словарь оставлен в файле \"" +
                PathToUtf8(temporary_) +
                "\": закройте словарь в той программе и переименуйте этот файл или "
                "скомпилируйте снова";
            return false;
        case ReplaceResult::Failed:
            return false;
    }
    return false;
}

void StagedOutput::Discard() {
    if (committed_ || kept_) return;
    RemoveWithJournal(temporary_);
}

}  // namespace tolvek
