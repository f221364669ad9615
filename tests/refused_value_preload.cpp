// Loaded into tolvekc with LD_PRELOAD by the tests: SQLite refuses one text value, the stored
// word "REFUSED BY SQLITE", as it refuses a value longer than its length limit ("string or
// blob too big"), without the gigabyte such a value would take. Every other bind goes to the
// real library.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstring>

extern "C" int sqlite3_bind_text64(sqlite3_stmt* stmt, int index, const char* text,
                                   sqlite3_uint64 bytes, void (*destructor)(void*),
                                   unsigned char encoding) {
    using Bind =
        int (*)(sqlite3_stmt*, int, const char*, sqlite3_uint64, void (*)(void*), unsigned char);
    static const auto real = reinterpret_cast<Bind>(dlsym(RTLD_NEXT, "sqlite3_bind_text64"));
    static constexpr char kRefused[] = "REFUSED BY SQLITE";
    if (text != nullptr && bytes == sizeof kRefused - 1 &&
        std::memcmp(text, kRefused, bytes) == 0) {
        // One byte over the limit: SQLite refuses it before it reads a byte of it.
        const int limit = sqlite3_limit(sqlite3_db_handle(stmt), SQLITE_LIMIT_LENGTH, -1);
        return real(stmt, index, text, static_cast<sqlite3_uint64>(limit) + 1, SQLITE_STATIC,
                    encoding);
    }
    return real(stmt, index, text, bytes, destructor, encoding);
}
