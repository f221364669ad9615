#include "cli/cli_texts.h"

namespace tolvek::clitext {

// ---- Writing outputs ----

std::string WriteFailure(std::string_view path, std::string_view reason) {
    return "не удалось записать файл \"" + std::string(path) + "\": " + std::string(reason);
}

std::string CaseClash(std::string_view first, std::string_view second) {
    return "имена \"" + std::string(first) + "\" и \"" + std::string(second) +
           "\" различаются только регистром букв, а файловая система папки выгрузки его не "
           "различает: один файл заменил бы другой";
}

std::string FolderIsAFile(std::string_view mediaName, std::string_view file) {
    return "файл мультимедиа \"" + std::string(mediaName) + "\" лежал бы в папке \"" +
           std::string(file) + "\", а под этим именем пишется файл \"" + std::string(file) + "\"";
}

// ---- end of writing outputs ----

}  // namespace tolvek::clitext
