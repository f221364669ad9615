#include "cli/version_text.h"

#include "cli/cli_texts.h"
#include "dictfile/schema.h"
#include "dictfile/sqlite_handles.h"
#include "platform/upper_case.h"

namespace tolvek {

std::string VersionText() {
    std::string text = "tolvekc ";
    text.append(schema::kCompilerVersion)
        .append("\n")
        .append(clitext::kVersionLine)
        .append(schema::kCompilerVersion)
        .append("\nSQLite ")
        .append(sqlite::LibraryVersion())
        .append("\n")
        .append(TextLibraryVersion())
        .append("\n");
    return text;
}

}  // namespace tolvek
