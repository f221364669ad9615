#pragma once

#include <string_view>

// The SQL texts of the compiled file. The reading application depends on these exact texts
// (they are what sqlite_master holds), so they never change.
namespace tolvek::schema {

inline constexpr std::string_view kEncoding = "PRAGMA encoding = \"UTF-8\"; ";
inline constexpr std::string_view kWords = "CREATE TABLE words ([word] TEXT); ";
inline constexpr std::string_view kWordIndex = "CREATE INDEX Word_index ON [words]([word] ASC); ";
inline constexpr std::string_view kDescriptions =
    "CREATE TABLE descriptions([description] TEXT NOT NULL); ";
inline constexpr std::string_view kMultimedia =
    "CREATE TABLE multimedia ([word_id] INTEGER,[internal_name] TEXT, [mm_content] BLOB); ";
inline constexpr std::string_view kMultimediaIndex =
    "CREATE INDEX id_name_index ON [multimedia]([word_id],[internal_name]); ";

inline constexpr std::string_view kProperties =
    "CREATE TABLE properties ([author_name] TEXT,[short_caption] TEXT,[full_caption] TEXT,"
    "[words_amount] INTEGER,[symbols_input] TEXT,[symbols_output] TEXT,[who_made_it] TEXT,"
    "[compilation_datetime] TEXT,[dictionary_about] TEXT,[compiler_version] TEXT,"
    "[contains_multimedia] BOOLEAN);";
inline constexpr std::string_view kInsertProperties =
    "INSERT INTO properties ([author_name],[short_caption],[full_caption],[words_amount],"
    "[symbols_input],[symbols_output],[who_made_it],[compilation_datetime],[dictionary_about],"
    "[compiler_version],[contains_multimedia]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11);";

inline constexpr std::string_view kInsertWord = "INSERT INTO words ([word]) VALUES (?1);";
inline constexpr std::string_view kInsertDescription =
    "INSERT INTO descriptions ([description]) VALUES (?1);";
inline constexpr std::string_view kInsertMultimedia =
    "INSERT INTO multimedia ([word_id],[internal_name],[mm_content]) VALUES (?1,?2,?3);";

// Word_index is dropped inside the words transaction and created again, with kWordIndex, before
// its commit: sqlite_master keeps the same text.
inline constexpr std::string_view kDropWordIndex = "DROP INDEX Word_index;";

inline constexpr std::string_view kBegin = "BEGIN TRANSACTION;";
inline constexpr std::string_view kCommit = "COMMIT;";
inline constexpr std::string_view kRollback = "ROLLBACK;";

inline constexpr std::string_view kCompilerVersion = "2.00";

}  // namespace tolvek::schema
