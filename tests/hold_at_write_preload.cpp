// Loaded into tolvekc with LD_PRELOAD by the tests: the Nth write into an unfinished file
// (one named NAME.unfinished-XXXXXX, which tolvekc puts in place only when complete) holds the
// process there, with N from TOLVEK_TEST_HOLD_AT_WRITE. The folder named by TOLVEK_TEST_HOLD
// gets "held" once the process stops there, and the process goes on once the test has made
// "release" there: a test can interrupt an output half written, or change its folder.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static std::atomic<long> unfinishedWrites{0};
    const char* at = std::getenv("TOLVEK_TEST_HOLD_AT_WRITE");
    const char* folder = std::getenv("TOLVEK_TEST_HOLD");
    if (at != nullptr && folder != nullptr) {
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 &&
            std::string(target, static_cast<std::size_t>(length)).find(".unfinished-") !=
                std::string::npos &&
            ++unfinishedWrites == std::atol(at)) {
            const std::string held = std::string(folder) + "/held";
            if (std::FILE* mark = std::fopen(held.c_str(), "w")) std::fclose(mark);
            const std::string release = std::string(folder) + "/release";
            while (::access(release.c_str(), F_OK) != 0)
                ::usleep(1000);
        }
    }
    return real(fd, bytes, size);
}
