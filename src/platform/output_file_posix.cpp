#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/platform_texts.h"

namespace tolvek {
namespace {

// The rename is in the folder's entries: without this a power cut can bring back the old file
// after the program has reported the new one in place.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

CreateResult CreateNewFile(const std::filesystem::path& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    }
    ::close(fd);
    return CreateResult::Created;
}

ReplaceResult PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& reason, bool writeThrough) {
    struct stat old {};
    if (::stat(to.c_str(), &old) == 0 && ::chmod(from.c_str(), old.st_mode & 07777) != 0) {
        // Put in place, a dictionary kept private would become readable by others.
        reason = std::string(platformtext::kPermissionsNotCopied) + SystemErrorText(errno);
        return ReplaceResult::Failed;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        reason = SystemErrorText(errno);
        return ReplaceResult::Failed;
    }
    if (writeThrough) SyncFolder(to.parent_path());
    return ReplaceResult::Replaced;
}

}  // namespace tolvek
