#include "cli/version_text.h"

#include <sqlite3.h>
#include <unicode/uversion.h>

#include "dictfile/schema.h"

namespace tolvek {

std::string VersionText() {
    UVersionInfo icu;
    u_getVersion(icu);
    char icuText[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(icu, icuText);
    std::string text = "tolvekc ";
    text.append(schema::kCompilerVersion)
        .append("\nКомпилятор словарей tolvek; версия компилятора в файлах словаря: ")
        .append(schema::kCompilerVersion)
        .append("\nSQLite ")
        .append(sqlite3_libversion())
        .append("\nICU ")
        .append(icuText)
        .append("\n");
    return text;
}

}  // namespace tolvek
