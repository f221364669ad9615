#include "cli/cli_texts.h"

namespace tolvek::clitext {

std::string UnknownDiagnostics(std::string_view given) {
    return "неизвестный формат находок " + std::string(given) + ": log, gnu или json";
}

}  // namespace tolvek::clitext
