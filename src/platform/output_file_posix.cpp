#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace tolvek {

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
                             std::string& reason) {
    struct stat old {};
    if (::stat(to.c_str(), &old) == 0) ::chmod(from.c_str(), old.st_mode & 07777);
    if (::rename(from.c_str(), to.c_str()) == 0) return ReplaceResult::Replaced;
    reason = SystemErrorText(errno);
    return ReplaceResult::Failed;
}

}  // namespace tolvek
