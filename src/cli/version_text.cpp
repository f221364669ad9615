#include "cli/version_text.h"

#include "dictfile/schema.h"
#include "dictfile/sqlite_handles.h"
#include "platform/upper_case.h"

namespace tolvek {

std::string VersionText() {
    std::string text = "tolvekc ";
    text.append(schema::kCompilerVersion)
        .append("\nКомпилятор словарей tolvek; версия компилятора в файлах словаря: ")
        .append(schema::kCompilerVersion)
        .append("\nSQLite ")
        .append(sqlite::LibraryVersion())
        .append("\n")
        .append(TextLibraryVersion())
        .append("\n");
    return text;
}

}  // namespace tolvek
