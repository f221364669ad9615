#pragma once

#include <filesystem>
#include <string>

#include "platform/local_date_time.h"

namespace tolvek {

// DDMMYYYYHHNNSS: the fourteen-digit stem of a compiled file's name.
std::string DictionaryFileStem(const LocalDateTime& t);

// The compiled file's path relative to the program's folder:
// "dictionaries/" + stem + ".tolvek".
std::string DictionaryFileName(const LocalDateTime& t);

// The rollback journal SQLite keeps beside `file` while a transaction writes it: a file that
// is removed or replaced takes its journal along, or SQLite would roll the journal into
// whatever next has the name.
std::filesystem::path JournalPath(const std::filesystem::path& file);

// Removes `file` and its journal, journal first, so that no journal outlives its file. False
// when either is still there afterwards (a system that keeps an open file from being removed).
bool RemoveWithJournal(const std::filesystem::path& file);

// DD-MM-YYYY HH-NN-SS, or the date alone when the time is exactly midnight (milliseconds are
// not looked at). Independent of regional settings.
std::string CompilationDateTimeText(const LocalDateTime& t);

}  // namespace tolvek
