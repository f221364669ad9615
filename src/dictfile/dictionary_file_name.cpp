#include "dictfile/dictionary_file_name.h"

#include <cstdio>

namespace tolvek {

std::string DictionaryFileStem(const LocalDateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%04d%02d%02d%02d", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::string DictionaryFileName(const LocalDateTime& t) {
    return "dictionaries/" + DictionaryFileStem(t) + ".tolvek";
}

std::string CompilationDateTimeText(const LocalDateTime& t) {
    char buffer[40];
    if (t.hour == 0 && t.minute == 0 && t.second == 0) {
        std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.day, t.month, t.year);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d %02d-%02d-%02d", t.day, t.month,
                      t.year, t.hour, t.minute, t.second);
    }
    return buffer;
}

std::filesystem::path JournalPath(const std::filesystem::path& file) {
    std::filesystem::path journal = file;
    journal += "-journal";
    return journal;
}

bool RemoveWithJournal(const std::filesystem::path& file) {
    bool removed = true;
    for (const std::filesystem::path& path : {JournalPath(file), file}) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec && std::filesystem::exists(path, ec)) removed = false;
    }
    return removed;
}

}  // namespace tolvek
