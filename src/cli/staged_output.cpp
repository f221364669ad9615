#include "cli/staged_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/file_system.h"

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

std::filesystem::path JournalOf(const std::filesystem::path& file) {
    return file.string() + "-journal";
}

}  // namespace

StagedOutput::StagedOutput(std::filesystem::path output)
    : output_(std::move(output)), temporary_(output_.string() + ".unfinished-" + RandomSuffix()) {}

std::filesystem::path StagedOutput::TemporaryJournal() const {
    return JournalOf(temporary_);
}

bool StagedOutput::Commit(std::string& reason) {
    struct stat old {};
    if (::stat(output_.c_str(), &old) == 0) ::chmod(temporary_.c_str(), old.st_mode & 07777);
    ::unlink(JournalOf(output_).c_str());
    if (::rename(temporary_.c_str(), output_.c_str()) != 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    committed_ = true;
    return true;
}

void StagedOutput::Discard() {
    if (committed_) return;
    ::unlink(TemporaryJournal().c_str());
    ::unlink(temporary_.c_str());
}

}  // namespace tolvek
