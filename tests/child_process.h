#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolvek::test {

// How a child process is set up before its body runs.
struct ChildOptions {
    std::filesystem::path stdoutFile;  // empty: inherited
    std::filesystem::path stderrFile;
    long long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes when not negative; SIGXFSZ ignored
    long long memoryLimit = -1;    // RLIMIT_AS in bytes when not negative
    bool asNobody = false;         // drop to the user nobody first (needs root)
    std::filesystem::path workingFolder;   // empty: inherited
    std::vector<std::string> environment;  // NAME=VALUE, set in the child
};

// A forked child. The destructor kills and reaps it if it still runs, so a failing test never
// leaves a process behind.
class Child {
  public:
    // Runs `body` in the child and exits with its result.
    Child(const ChildOptions& options, const std::function<int()>& body);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool Running();
    void Kill(int signal);
    // Waits for the end; the raw wait status.
    int Wait();
    // The child's peak resident memory, once it has ended.
    long MaxRssKb() const { return usage_.ru_maxrss; }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    rusage usage_{};
};

struct ChildResult {
    int exitCode = -1;  // -1 when it did not exit normally
    int signal = 0;     // the signal that ended it, if any
    std::string out;
    std::string err;
    long maxRssKb = 0;
};

// The tolvekc built beside the tests.
std::filesystem::path TolvekcPath();

// Starts tolvekc with `args` in a child set up by `options`.
std::function<int()> ExecTolvekc(std::vector<std::string> args);

// Runs tolvekc to its end; its output goes to files in `scratch`.
ChildResult RunTolvekc(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       ChildOptions options = {});

// Root reads and writes whatever the permission bits say; permission tests then run their
// program as nobody. False when that cannot be done (not root, or no such user).
bool NobodyAvailable();
inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space and keep freed
// memory, so memory limits and measurements mean nothing under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// Lets nobody reach and write everything under `folder` (the tests' folders are private).
void OpenToEveryone(const std::filesystem::path& folder);

}  // namespace tolvek::test
