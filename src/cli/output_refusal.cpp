#include "cli/output_refusal.h"

#include "cli/cli_texts.h"
#include "platform/file_system.h"

namespace tolvek {

namespace fs = std::filesystem;

std::string RefusedOutput(const fs::path& file, const std::vector<OwnInput>& inputs, bool force) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return {};
    for (const OwnInput& input : inputs)
        if (fs::equivalent(file, input.path, ec)) return std::string(input.what);
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status))
        return SystemErrorText(std::make_error_code(std::errc::is_a_directory));
    if (!fs::is_regular_file(status)) return std::string(clitext::kNotARegularOutput);
    if (!force) return std::string(clitext::kExistsUseForce);
    return {};
}

}  // namespace tolvek
