#include "cli/cli_texts.h"

namespace tolvek::clitext {

std::string FileLongerThan(std::size_t limit) {
    return "файл длиннее " + std::to_string(limit) + " байт, а больше свойство словаря не вмещает";
}

}  // namespace tolvek::clitext
