#include "cli/absolute_path.h"

#include "cli/cli_texts.h"
#include "compile/log_texts.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {

bool AbsolutePath(const std::string& given, std::filesystem::path& absolute, std::string& error) {
    std::error_code ec;
    absolute = std::filesystem::absolute(PathFromUtf8(given), ec);
    if (!ec) return true;
    error = logtext::FileFailure(clitext::kNoAbsolutePath, given, SystemErrorText(ec));
    return false;
}

}  // namespace tolvek
