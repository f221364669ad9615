// tolvek_reference: the yardstick for tolvekc. The plainest program that writes the same
// compiled file with the SQLite C API: the same schema script, the same three transactions,
// one prepared statement per pass, SQLite's default settings, no progress reporting.
// With --defer-index the words pass drops the empty Word_index after its BEGIN and creates it
// again, with the schema script's own text, just before its COMMIT: one sort builds the index
// instead of an insert per word.
//
// It reads UTF-8 sources as tolvek_generate writes them: lines end at LF, every CR is
// dropped. A Ctrl-Z gets no special treatment and definitions are not validated.
//
// Usage: tolvek_reference [--defer-index] SOURCE OUTPUT   (OUTPUT must not exist; the property
// texts are empty, as tolvekc stores them without options)
#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void Fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "tolvek_reference: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, sql);
}

// The source, read line by line with getline.
struct Source {
    std::FILE* file = nullptr;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ~Source() {
        std::free(buffer);
        if (file != nullptr) std::fclose(file);
    }
    // One line without its line end and without CRs; false at the end of the file.
    bool ReadLine(std::string& line) {
        const ssize_t n = getline(&buffer, &capacity, file);
        if (n < 0) {
            line.clear();
            return false;
        }
        line.assign(buffer, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::erase(line, '\r');
        return true;
    }
};

std::string StoredWord(const std::string& word) {
    std::string out;
    out.reserve(word.size());
    const auto* s = reinterpret_cast<const uint8_t*>(word.data());
    const int32_t length = static_cast<int32_t>(word.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c == '"') continue;
        c = c < 0 ? 0xFFFD : u_toupper(c);
        uint8_t bytes[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    }
    return out;
}

std::string StoredDescription(const std::string& definition) {
    std::string out;
    out.reserve(definition.size());
    for (const char c : definition) {
        if (c == '"')
            out.append("&quot;");
        else
            out.push_back(c);
    }
    return out;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void Insert(sqlite3* db, sqlite3_stmt* stmt, const std::string& value) {
    BindText(stmt, 1, value);
    if (sqlite3_step(stmt) != SQLITE_DONE) Fail(db, "insert");
    sqlite3_reset(stmt);
}

}  // namespace

int main(int argc, char** argv) {
    const bool deferIndex = argc == 4 && std::string(argv[1]) == "--defer-index";
    if (argc != 3 && !deferIndex) {
        std::fprintf(stderr, "usage: tolvek_reference [--defer-index] SOURCE OUTPUT\n");
        return 2;
    }
    const char* sourcePath = argv[argc - 2];
    const char* outputPath = argv[argc - 1];
    Source in;
    in.file = std::fopen(sourcePath, "rb");
    if (in.file == nullptr) {
        std::perror(sourcePath);
        return 1;
    }
    sqlite3_initialize();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(outputPath, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        Fail(db, "open");
    Exec(db,
         "PRAGMA encoding = \"UTF-8\"; CREATE TABLE words ([word] TEXT); "
         "CREATE INDEX Word_index ON [words]([word] ASC); "
         "CREATE TABLE descriptions([description] TEXT NOT NULL); ");

    std::string word, definition, separator;
    sqlite3_stmt* stmt = nullptr;
    Exec(db, "BEGIN TRANSACTION;");
    if (deferIndex) Exec(db, "DROP INDEX Word_index;");
    sqlite3_prepare_v2(db, "INSERT INTO words ([word]) VALUES (?1);", -1, &stmt, nullptr);
    while (in.ReadLine(word)) {
        in.ReadLine(definition);
        in.ReadLine(separator);
        Insert(db, stmt, StoredWord(word));
    }
    sqlite3_finalize(stmt);
    if (deferIndex) Exec(db, "CREATE INDEX Word_index ON [words]([word] ASC); ");
    Exec(db, "COMMIT;");

    std::rewind(in.file);
    long long entries = 0;
    Exec(db, "BEGIN TRANSACTION;");
    sqlite3_prepare_v2(db, "INSERT INTO descriptions ([description]) VALUES (?1);", -1, &stmt,
                       nullptr);
    while (in.ReadLine(word)) {
        in.ReadLine(definition);
        in.ReadLine(separator);
        Insert(db, stmt, StoredDescription(definition));
        ++entries;
    }
    sqlite3_finalize(stmt);
    Exec(db, "COMMIT;");

    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    char dateTime[40];
    if (t->tm_hour == 0 && t->tm_min == 0 && t->tm_sec == 0)
        std::strftime(dateTime, sizeof dateTime, "%d-%m-%Y", t);
    else
        std::strftime(dateTime, sizeof dateTime, "%d-%m-%Y %H-%M-%S", t);
    Exec(db, "BEGIN TRANSACTION;");
    Exec(db,
         "CREATE TABLE properties ([author_name] TEXT,[short_caption] TEXT,[full_caption] TEXT,"
         "[words_amount] INTEGER,[symbols_input] TEXT,[symbols_output] TEXT,[who_made_it] TEXT,"
         "[compilation_datetime] TEXT,[dictionary_about] TEXT,[compiler_version] TEXT,"
         "[contains_multimedia] BOOLEAN);");
    sqlite3_prepare_v2(db,
                       "INSERT INTO properties ([author_name],[short_caption],[full_caption],"
                       "[words_amount],[symbols_input],[symbols_output],[who_made_it],"
                       "[compilation_datetime],[dictionary_about],[compiler_version],"
                       "[contains_multimedia]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11);",
                       -1, &stmt, nullptr);
    const std::string empty;
    for (int i : {1, 2, 3, 5, 6, 7, 9})
        BindText(stmt, i, empty);
    sqlite3_bind_int64(stmt, 4, entries);
    const std::string dateText = dateTime;
    BindText(stmt, 8, dateText);
    const std::string version = "2.00";
    BindText(stmt, 10, version);
    sqlite3_bind_int(stmt, 11, 0);
    if (sqlite3_step(stmt) != SQLITE_DONE) Fail(db, "properties");
    sqlite3_finalize(stmt);
    Exec(db, "COMMIT;");
    sqlite3_close(db);
    sqlite3_shutdown();
    return 0;
}
