#include "cli/absolute_path.h"

#include "compile/log_texts.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {

bool AbsolutePath(const std::string& given, std::filesystem::path& absolute, std::string& error) {
    std::error_code ec;
    absolute = std::filesystem::absolute(PathFromUtf8(given), ec);
    if (!ec) return true;
    error = logtext::FileFailure("Не удалось найти полный путь (текущая папка недоступна)", given,
                                 SystemErrorText(ec));
    return false;
}

}  // namespace tolvek
