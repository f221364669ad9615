/*
 * Gives tests temporary folders, environment overrides, whole-file access, sample dictionary
 * entries, database reads and text measures. The two scoped classes change the file system or the
 * process environment in their constructors and undo it in their destructors, so the change lasts
 * as long as the object. Setup that fails throws, while a database that cannot be opened or a
 * statement that cannot be prepared is recorded as a test failure and gives no rows.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/file_system.h"
#include "platform/path_text.h"
#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text_win.h"
#endif

namespace tolvek::test {

TempDir::TempDir() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // Both bounds are inclusive and sizeof counts the closing NUL: 37 bytes, so the indices run
    // from 0 to 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    // create_directory says whether it made the folder: a name taken by another test is
    // never shared.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "tolvek-test-";
        for (int i = 0; i < 8; ++i)
            name.push_back(kLetters[pick(random)]);
        path_ = std::filesystem::temp_directory_path() / name;
        // False means the name exists, and another is tried; any other error throws at once.
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
    // Errors go into ec and are dropped, since an exception leaving a destructor would end the
    // test program.
    std::error_code ec;
    // Restore permissions that a test took away, so everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // The iterator yields only what is inside the folder, so the folder itself needs its own call.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

namespace {

void SetVariable(const std::string& name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value != nullptr ? value : "");
#else
    // On Windows an empty value removes the variable, so there null and "" do the same; here they
    // differ.
    if (value != nullptr)
        ::setenv(name.c_str(), value, 1);
    else
        ::unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
        const char* was = std::getenv(name);
        // The old value is copied before the variable is set, because setting it may invalidate
        // getenv's pointer.
        saved_.push_back({name, was != nullptr, was != nullptr ? was : ""});
        SetVariable(name, value);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    // Newest first, so that a name listed twice ends at its original: with X=1 and the values 2
    // and 3, the saved ones are 1 and 2, put back as 2, then 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        SetVariable(it->name, it->was ? it->value.c_str() : nullptr);
}

std::string NoSuchFileText() {
#ifdef _WIN32
    return win::ErrorText(ERROR_FILE_NOT_FOUND);
#else
    return SystemErrorText(ENOENT);
#endif
}

std::string NumberedEntries(int first, int last, std::string_view separator) {
    std::string s;
    for (int i = first; i <= last; ++i) {
        const std::string n = std::to_string(i);
        s.append("w").append(n).append("\nd").append(n).append("\n").append(separator);
        s.append("\n");
    }
    return s;
}

std::string FileExistsText() {
#ifdef _WIN32
    return win::ErrorText(ERROR_FILE_EXISTS);
#else
    return SystemErrorText(EEXIST);
#endif
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, as the stream stays failed through the write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    // A file that cannot be opened gives an empty string, not an error.
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> RecordingSink::Logs() const {
    std::vector<std::string> logs;
    for (const auto& u : updates)
        if (u.kind == UiUpdate::Kind::Log) logs.push_back(u.text);
    return logs;
}

Rows Query(const std::filesystem::path& db, const std::string& sql) {
    Rows rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(PathToUtf8(db).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << db << ": " << sqlite3_errmsg(handle);
        // SQLite usually hands out a handle even when opening fails; it carries the message and
        // must still be closed.
        sqlite3_close(handle);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(handle);
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                    row.emplace_back("<NULL>");
                } else {
                    // A zero-length blob comes back as a null pointer, hence the "" below. The
                    // length is passed explicitly, so NUL bytes inside a value survive.
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                    row.emplace_back(bytes ? bytes : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
                }
            }
            rows.push_back(std::move(row));
        }
    }
    // The statement goes before its connection, which would otherwise refuse to close. After a
    // failed prepare it is null, and finalizing does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

std::string Flowed(std::string_view text) {
    std::string flowed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before LF is dropped: "a\r\n  b" becomes "a b", while a blank line
        // leaves two spaces.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] != '\n') {
            flowed.push_back(text[i]);
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
        flowed.push_back(' ');
    }
    return flowed;
}

std::string LinesWiderThan(std::string_view text, std::size_t columns) {
    std::string wide;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r')) line.pop_back();
        // Counts the bytes that do not continue a UTF-8 sequence: "é", C3 A9, is one character.
        std::size_t characters = 0;
        for (const char c : line)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
        if (characters > columns)
            wide.append(std::to_string(characters)).append(": ").append(line).append("\n");
    }
    return wide;
}

}  // namespace tolvek::test
