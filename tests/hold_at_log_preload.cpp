// Loaded into tolvekc with LD_PRELOAD by the tests: the first write to stderr after a whole log
// line holds the process there, its first line written and the run going on behind it, until
// the test lets it go. The folder named by TOLVEK_TEST_HOLD gets "held" when the process stops,
// and the process goes on once the test has made "release" there.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              std::FILE* stream) {
    using Write = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "fwrite"));
    static std::atomic<bool> lineWritten{false};
    static std::atomic<bool> heldOnce{false};
    const char* folder = std::getenv("TOLVEK_TEST_HOLD");
    if (folder != nullptr && stream == stderr) {
        if (lineWritten && !heldOnce.exchange(true)) {
            const std::string held = std::string(folder) + "/held";
            const std::string release = std::string(folder) + "/release";
            if (std::FILE* mark = std::fopen(held.c_str(), "w")) std::fclose(mark);
            while (::access(release.c_str(), F_OK) != 0)
                ::usleep(1000);
        }
        if (std::memchr(data, '\n', size * count) != nullptr) lineWritten = true;
    }
    return real(data, size, count, stream);
}
