#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "test_support.h"

namespace tolvek::test {
namespace {

bool Redirect(const std::filesystem::path& file, int fd) {
    if (file.empty()) return true;
    const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return target >= 0 && ::dup2(target, fd) >= 0;
}

struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
    bool found = false;
};

Nobody FindNobody() {
    Nobody n;
    if (const passwd* pw = ::getpwnam("nobody")) {
        n.uid = pw->pw_uid;
        n.gid = pw->pw_gid;
        n.found = true;
    }
    return n;
}

// Only async-signal-safe calls between fork and the body's start.
[[noreturn]] void StartChild(const ChildOptions& options, const Nobody& nobody,
                             const std::function<int()>& body) {
    if (!Redirect(options.stdoutFile, STDOUT_FILENO) ||
        !Redirect(options.stderrFile, STDERR_FILENO))
        ::_exit(125);
    for (const auto& setting : options.environment)
        ::putenv(
            const_cast<char*>(setting.c_str()));  // the child's copy of `options` outlives exec
    if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) ::_exit(125);
    if (options.fileSizeLimit >= 0) {
        // Past the limit a write fails with EFBIG instead of killing the process, as on a
        // full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                           static_cast<rlim_t>(options.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
    }
    if (options.memoryLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(options.memoryLimit),
                           static_cast<rlim_t>(options.memoryLimit)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(124);
    }
    if (options.asNobody) {
        if (!nobody.found || ::setgroups(0, nullptr) != 0 || ::setgid(nobody.gid) != 0 ||
            ::setuid(nobody.uid) != 0)
            ::_exit(126);
    }
    ::_exit(body());
}

}  // namespace

Child::Child(const ChildOptions& options, const std::function<int()>& body) {
    const Nobody nobody = FindNobody();
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) StartChild(options, nobody, body);
}

Child::~Child() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
}

bool Child::Running() {
    if (reaped_) return false;
    const pid_t r = ::wait4(pid_, &status_, WNOHANG, &usage_);
    if (r == pid_) reaped_ = true;
    return !reaped_;
}

void Child::Kill(int signal) {
    if (!reaped_) ::kill(pid_, signal);
}

int Child::Wait() {
    while (!reaped_) {
        const pid_t r = ::wait4(pid_, &status_, 0, &usage_);
        if (r == pid_ || (r < 0 && errno != EINTR)) reaped_ = true;
    }
    return status_;
}

std::filesystem::path TolvekcPath() {
    return TOLVEKC_PATH;
}

std::function<int()> ExecTolvekc(std::vector<std::string> args) {
    return [args = std::move(args)]() {
        const std::string program = TolvekcPath().string();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        return 127;
    };
}

ChildResult RunTolvekc(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       ChildOptions options) {
    options.stdoutFile = scratch / "tolvekc.out";
    options.stderrFile = scratch / "tolvekc.err";
    Child child(options, ExecTolvekc(args));
    const int status = child.Wait();
    ChildResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.maxRssKb = child.MaxRssKb();
    result.out = ReadFile(options.stdoutFile);
    result.err = ReadFile(options.stderrFile);
    std::filesystem::remove(options.stdoutFile);
    std::filesystem::remove(options.stderrFile);
    return result;
}

bool NobodyAvailable() {
    return RunningAsRoot() && FindNobody().found;
}

void OpenToEveryone(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
}

}  // namespace tolvek::test
