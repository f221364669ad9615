// Loaded into tolvekc with LD_PRELOAD by the tests: the first SQLite connection to close holds
// the process there, the compile's file written and not yet put in place, until the test lets
// it go. The folder named by TOLVEK_TEST_HOLD gets "held" when the process stops, and the
// process goes on once the test has made "release" there.
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int sqlite3_close_v2(sqlite3* db) {
    using Close = int (*)(sqlite3*);
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "sqlite3_close_v2"));
    static std::atomic<bool> heldOnce{false};
    const char* folder = std::getenv("TOLVEK_TEST_HOLD");
    if (folder != nullptr && !heldOnce.exchange(true)) {
        const std::string held = std::string(folder) + "/held";
        const std::string release = std::string(folder) + "/release";
        if (std::FILE* mark = std::fopen(held.c_str(), "w")) std::fclose(mark);
        while (::access(release.c_str(), F_OK) != 0)
            ::usleep(1000);
    }
    return real(db);
}
