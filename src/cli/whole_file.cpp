#include "cli/whole_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {

bool ReadWholeFile(const std::string& path, std::string& out, std::string& reason) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        out = buffer.str();
        if (!in.bad()) return true;
    }
    reason = SystemErrorText(errno);
    return false;
}

}  // namespace tolvek
