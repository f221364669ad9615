// Putting a finished output in place (POSIX): permissions, the folder written through, the old
// dictionary's journal. fsync is recorded here, in the test program itself, so what the
// replacement syncs can be seen.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli/staged_output.h"
#include "dictfile/dictionary_file_name.h"
#include "file_checks.h"
#include "platform/output_file.h"
#include "platform/staged_file.h"
#include "test_support.h"

namespace {

std::mutex syncedMutex;
std::vector<std::string> syncedFolders;  // every folder fsync was called on, in order

}  // namespace

// Every fsync of the program and of the libraries it uses comes here first.
extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        const std::lock_guard lock(syncedMutex);
        syncedFolders.emplace_back(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    return real(fd);
}

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

fs::perms Permissions(const fs::path& file) {
    return fs::status(file).permissions() & fs::perms::mask;
}

// A replaced dictionary keeps its permissions, and the folder is synced after the rename, so
// the new name survives a power cut.
TEST(PutFileInPlace, KeepsPermissionsAndSyncsTheFolder) {
    TempDir tmp;
    const fs::path to = tmp / "old.tolvek";
    const fs::path from = tmp / "new.tolvek";
    WriteFile(to, "old");
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(from, "new");
    fs::permissions(from, fs::perms::all);
    {
        const std::lock_guard lock(syncedMutex);
        syncedFolders.clear();
    }
    std::string reason;
    ASSERT_EQ(PutFileInPlace(from, to, reason), ReplaceResult::Replaced) << reason;
    EXPECT_EQ(ReadFile(to), "new");
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(Permissions(to), fs::perms::owner_read | fs::perms::owner_write);
    const std::lock_guard lock(syncedMutex);
    EXPECT_EQ(syncedFolders, std::vector<std::string>{fs::canonical(tmp.path()).string()});
}

// A new file that cannot be given the old one's permissions is not put in place: the old
// dictionary would otherwise become readable by others. The file's owner alone may change its
// permissions, so the replacement runs as nobody on a file that root made.
TEST(PutFileInPlace, FailedChmodReplacesNothing) {
    if (!NobodyAvailable()) GTEST_SKIP() << "needs root and the user nobody";
    TempDir tmp;
    OpenToEveryone(tmp.path());
    const fs::path to = tmp / "old.tolvek";
    const fs::path from = tmp / "new.tolvek";
    WriteFile(to, "old");
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(from, "new");
    ChildOptions options;
    options.asNobody = true;
    options.stderrFile = tmp / "reason.txt";
    Child child(options, [&] {
        std::string reason;
        const ReplaceResult result = PutFileInPlace(from, to, reason);
        std::fputs(reason.c_str(), stderr);
        return static_cast<int>(result);
    });
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ReplaceResult::Failed));
    EXPECT_NE(ReadFile(tmp / "reason.txt").find("chmod"), std::string::npos);
    EXPECT_EQ(ReadFile(to), "old");
    EXPECT_EQ(ReadFile(from), "new");
}

// The old dictionary's journal goes only with the old dictionary: a rename that fails (here
// the output's name is a folder with something in it) leaves it for the old file's next
// opening, which may need it; a rename that succeeds takes it away, as it would otherwise be
// rolled into the new file.
TEST(StagedOutput, OldJournalGoesOnlyWithTheOldFile) {
    TempDir tmp;
    for (const bool renameFails : {true, false}) {
        SCOPED_TRACE(renameFails ? "the rename fails" : "the rename succeeds");
        const fs::path output = tmp / (renameFails ? "folder.tolvek" : "file.tolvek");
        if (renameFails) {
            fs::create_directory(output);
            WriteFile(output / "inside", "");
        } else {
            WriteFile(output, "old");
        }
        WriteFile(JournalPath(output), "journal");
        {
            StagedOutput staged(output);
            WriteFile(staged.Temporary(), "new");
            std::string reason;
            EXPECT_EQ(staged.Commit(reason), !renameFails) << reason;
        }
        EXPECT_EQ(fs::exists(JournalPath(output)), renameFails);
        if (!renameFails) {
            EXPECT_EQ(ReadFile(output), "new");
        }
    }
    EXPECT_EQ(FolderNames(tmp.path()),
              (std::set<std::string>{"folder.tolvek", "folder.tolvek-journal", "file.tolvek"}));
}

// A staged file is made under a new name beside its target and shows there only when placed:
// written in pieces beyond its buffer, it replaces a link at the target (the link, not what it
// points to); one not placed, and one whose write fails, leave nothing.
TEST(StagedFile, ShowsOnlyWhenPlacedAndLeavesNothingOtherwise) {
    TempDir tmp;
    WriteFile(tmp / "victim", "precious");
    fs::create_symlink(tmp / "victim", tmp / "out.txt");
    const std::string big(3 << 20, 'x');
    {
        StagedFile file(tmp / "out.txt");
        std::string reason;
        ASSERT_TRUE(file.Open(reason)) << reason;
        EXPECT_EQ(file.Temporary().parent_path(), tmp.path());
        EXPECT_TRUE(file.Temporary().filename().string().starts_with("out.txt.unfinished-"));
        for (std::size_t at = 0; at < big.size(); at += 1000)
            ASSERT_TRUE(file.Write(std::string_view(big).substr(at, 1000), reason)) << reason;
        // Written as it goes: at most a megabyte is held back.
        EXPECT_GT(fs::file_size(file.Temporary()), big.size() - (std::size_t{1} << 20));
        ASSERT_EQ(file.Place(reason), ReplaceResult::Replaced) << reason;
    }
    EXPECT_FALSE(fs::is_symlink(tmp / "out.txt"));
    EXPECT_EQ(ReadFile(tmp / "out.txt"), big);
    EXPECT_EQ(ReadFile(tmp / "victim"), "precious");
    {
        StagedFile file(tmp / "out.txt");
        std::string reason;
        ASSERT_TRUE(file.Open(reason)) << reason;
        ASSERT_TRUE(file.Write("unplaced", reason));
        ASSERT_TRUE(file.Close(reason));
    }
    EXPECT_EQ(FolderNames(tmp.path()), (std::set<std::string>{"out.txt", "victim"}));
    // A file larger than the size limit fails on its write, as on a full disk.
    ChildOptions options;
    options.fileSizeLimit = 1 << 20;
    Child child(options, [&] {
        StagedFile file(tmp / "limited.txt");
        std::string reason;
        if (!file.Open(reason)) return 2;
        return file.Write(big, reason) ? 0 : 1;
    });
    EXPECT_EQ(WEXITSTATUS(child.Wait()), 1);
    EXPECT_EQ(FolderNames(tmp.path()), (std::set<std::string>{"out.txt", "victim"}));
}

}  // namespace
}  // namespace tolvek
