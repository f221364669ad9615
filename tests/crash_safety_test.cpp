// tolvekc killed with SIGKILL in the middle of each pass of a large source. SQLite's rollback
// journal must leave a file that passes the integrity check and holds exactly the last state
// the run committed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "child_process.h"
#include "compile/log_texts.h"
#include "file_checks.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long long SizeOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

std::size_t Occurrences(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A source of `entries` entries; with `media`, each definition names the file m.bin.
std::string LargeSource(int entries, bool media) {
    std::string text;
    text.reserve(static_cast<std::size_t>(entries) * 48);
    for (int i = 1; i <= entries; ++i) {
        const std::string n = std::to_string(i);
        text.append("word").append(n).append("\nthe definition of word ").append(n);
        if (media) text.append(" <5>m.bin</5>");
        text.append("\n\n");
    }
    return text;
}

// The unfinished file that tolvekc writes into `folder` (NAME.unfinished-XXXXXX), or an empty
// path before it exists.
fs::path UnfinishedFile(const fs::path& folder) {
    for (const auto& name : FolderNames(folder))
        if (name.find(".unfinished-") != std::string::npos && !name.ends_with("-journal"))
            return folder / name;
    return {};
}

// Starts tolvekc on the source, writing into `folder`, and kills it once `ready` holds for its
// stderr and its unfinished file; fails when the run ends first. Returns the stderr it had
// written and sets `file` to the unfinished file.
std::string KillWhen(
    const fs::path& source, const fs::path& folder, bool multimedia, const fs::path& scratch,
    fs::path& file,
    const std::function<bool(const std::string& err, const fs::path& file)>& ready) {
    ChildOptions options;
    options.stdoutFile = scratch / "out.txt";
    options.stderrFile = scratch / "err.txt";
    fs::remove(options.stderrFile);  // an earlier run's log must not trigger the kill
    std::vector<std::string> args = {source.string(), "-d", folder.string()};
    if (multimedia) args.push_back("-m");
    Child child(options, ExecTolvekc(args));
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (child.Running() && Clock::now() < deadline) {
        if (file.empty()) file = UnfinishedFile(folder);
        if (!file.empty() && ready(ReadFile(options.stderrFile), file)) {
            child.Kill(SIGKILL);
            const int status = child.Wait();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            return ReadFile(options.stderrFile);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ADD_FAILURE() << "the run ended before the moment to kill it came";
    return ReadFile(options.stderrFile);
}

// After a kill the folder holds the unfinished file and perhaps its journal, and nothing under
// the dictionary's own name.
void ExpectOnlyTheUnfinishedFile(const fs::path& folder, const fs::path& file) {
    for (const auto& name : FolderNames(folder))
        EXPECT_TRUE(name == file.filename() || name == file.filename().string() + "-journal")
            << name;
}

struct Kill {
    const char* name;
    std::string_view passStarted;  // the log line that opens the pass
    std::string_view nextPass;     // must not have appeared when it is killed
    long long grownBy;  // the file has grown by this much inside the pass; 0: as soon as the
                        // pass's journal exists
};

// tolvekc writes into an unfinished file and puts it in place only when it is complete; the
// window writes into the dictionary itself. The unfinished file is what both leave after a kill.
// Words and definitions: everything of a pass is in one transaction, committed when SQLite
// deletes its journal. A kill soon after the journal appears, and kills once the file has grown
// inside the pass (uncommitted pages spilled from the cache, or a commit half written), must all
// leave the state before the pass. Only a kill that lands after the commit has deleted the
// journal, and before the next log line, may find the pass committed.
TEST(CrashSafety, KilledInsideAPassKeepsTheLastCommit) {
    const std::vector<Kill> kills = {
        {"words pass, journal begun", logtext::kAddingWords, logtext::kAddingDefinitions, 0},
        {"words pass, file grown", logtext::kAddingWords, logtext::kAddingDefinitions, 64 << 10},
        {"words pass, file grown more", logtext::kAddingWords, logtext::kAddingDefinitions,
         6 << 20},
        {"definitions pass, journal begun", logtext::kAddingDefinitions, logtext::kAllDone, 0},
        {"definitions pass, file grown", logtext::kAddingDefinitions, logtext::kAllDone, 64 << 10},
        {"definitions pass, file grown more", logtext::kAddingDefinitions, logtext::kAllDone,
         12 << 20},
    };
    constexpr int kEntries = 400000;
    TempDir tmp;
    const fs::path source = tmp / "source.txt";
    WriteFile(source, LargeSource(kEntries, false));
    for (const auto& kill : kills) {
        SCOPED_TRACE(kill.name);
        const fs::path folder = tmp / "out";
        fs::create_directory(folder);
        fs::path file;
        long long sizeAtStart = -1;
        const auto journal = [&] { return fs::path(file.string() + "-journal"); };
        const std::string err =
            KillWhen(source, folder, false, tmp.path(), file, [&](const std::string& e, auto&) {
                if (e.find(kill.passStarted) == std::string::npos) return false;
                if (sizeAtStart < 0) sizeAtStart = SizeOf(file);
                if (kill.grownBy == 0) return SizeOf(journal()) > 0;
                return SizeOf(file) >= sizeAtStart + kill.grownBy;
            });
        ASSERT_EQ(err.find(kill.nextPass), std::string::npos) << "killed too late: " << err;
        ExpectOnlyTheUnfinishedFile(folder, file);
        const bool committed = !fs::exists(journal());
        if (kill.grownBy < (64 << 10)) {
            EXPECT_FALSE(committed) << "the journal vanished";
        }

        EXPECT_EQ(RecoverAndCheckIntegrity(file), "ok");
        // A journal whose header was not yet written is no hot journal: SQLite leaves it, and
        // ignores it.
        if (kill.grownBy > 0) {
            EXPECT_FALSE(fs::exists(journal())) << "the hot journal was not rolled back";
        }
        const bool inWords = kill.passStarted == logtext::kAddingWords;
        const long long words = inWords && !committed ? 0 : kEntries;
        // Word_index is dropped and built again inside the words transaction: a kill before its
        // commit leaves the index of the schema script, empty, in its place.
        EXPECT_EQ(SchemaObjects(file), words > 0 ? kObjectsAfterWords : kScriptObjects);
        const long long descriptions = !inWords && committed ? kEntries : 0;
        EXPECT_EQ(RowCount(file, "words"), words);
        EXPECT_EQ(RowCount(file, "descriptions"), descriptions);
        if (words > 0) {
            EXPECT_EQ(Query(file, "SELECT word FROM words WHERE rowid IN (1, 400000);"),
                      (Rows{{"WORD1"}, {"WORD400000"}}));
        }
        fs::remove_all(folder);
    }
}

// The multimedia pass commits each row as it inserts it: after a kill the file holds the
// complete dictionary and the media rows of a prefix of the entries, each with all its bytes.
TEST(CrashSafety, KilledInTheMultimediaPassKeepsEveryStoredRow) {
    constexpr int kEntries = 4000;
    constexpr std::size_t kMediaSize = 256 << 10;
    const std::string_view stored = "добавлен успешно.";
    TempDir tmp;
    const fs::path source = tmp / "source.txt";
    WriteFile(source, LargeSource(kEntries, true));
    std::string media(kMediaSize, '\0');
    for (std::size_t i = 0; i < media.size(); ++i)
        media[i] = static_cast<char>(i * 7 % 251);
    WriteFile(tmp / "m.bin", media);
    for (const std::size_t after : {1u, 40u, 400u}) {
        SCOPED_TRACE(after);
        const fs::path folder = tmp / "out";
        fs::create_directory(folder);
        fs::path file;
        const std::string err =
            KillWhen(source, folder, true, tmp.path(), file,
                     [&](const std::string& e, auto&) { return Occurrences(e, stored) >= after; });
        ASSERT_EQ(err.find(logtext::kAllDone), std::string::npos) << "killed too late";
        ExpectOnlyTheUnfinishedFile(folder, file);

        EXPECT_EQ(RecoverAndCheckIntegrity(file), "ok");
        EXPECT_EQ(SchemaObjects(file), kMediaObjectsAfterWords + " properties");
        EXPECT_EQ(RowCount(file, "words"), kEntries);
        EXPECT_EQ(RowCount(file, "descriptions"), kEntries);
        EXPECT_EQ(Query(file, "SELECT words_amount FROM properties;"),
                  (Rows{{std::to_string(kEntries)}}));
        const Rows rows = Query(file,
                                "SELECT COUNT(*), MIN(word_id), MAX(word_id), "
                                "SUM(mm_content = (SELECT mm_content FROM multimedia LIMIT 1)), "
                                "MIN(length(mm_content)) FROM multimedia;");
        ASSERT_EQ(rows.size(), 1u);
        const long long count = std::stoll(rows[0][0]);
        EXPECT_GE(count, static_cast<long long>(after));
        EXPECT_LT(count, kEntries);
        EXPECT_EQ(rows[0][1], "1");
        EXPECT_EQ(rows[0][2], rows[0][0]) << "rows of entries 1 to n, none skipped";
        EXPECT_EQ(rows[0][3], rows[0][0]) << "every row holds the same bytes";
        EXPECT_EQ(rows[0][4], std::to_string(kMediaSize));
        EXPECT_EQ(Query(file, "SELECT mm_content FROM multimedia WHERE word_id = 1;"),
                  (Rows{{media}}));
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace tolvek
