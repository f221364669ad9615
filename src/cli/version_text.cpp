#include "cli/version_text.h"

#include <sqlite3.h>

#include "dictfile/schema.h"
#include "platform/upper_case.h"

namespace tolvek {

std::string VersionText() {
    std::string text = "tolvekc ";
    text.append(schema::kCompilerVersion)
        .append("\nКомпилятор словарей tolvek; версия компилятора в файлах словаря: ")
        .append(schema::kCompilerVersion)
        .append("\nSQLite ")
        .append(sqlite3_libversion())
        .append("\n")
        .append(TextLibraryVersion())
        .append("\n");
    return text;
}

}  // namespace tolvek
