// Each row provokes one real fault around a run and checks what the user is told, that the run
// lets go of everything and hands the compile button back, and what the folder holds afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "child_process.h"
#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "compile/multimedia_pass.h"
#include "compile/source_reader.h"
#include "compile/three_line_source.h"
#include "file_checks.h"
#include "full_disk_vfs.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

const LocalDateTime kStart{2012, 3, 5, 9, 7, 2, 0};
constexpr const char* kFileName = "05032012090702.tolvek";
const std::string kThreeEntries = "cat\nкошка\n\ndog\nсобака\n\nfox\nлиса\n\n";

// Records every update and hands it to the test's hook, which acts between a run's steps.
class HookSink : public RecordingSink {
  public:
    std::function<void(const UiUpdate&)> hook;
    void Send(UiUpdate&& update) override {
        RecordingSink::Send(std::move(update));
        if (hook) hook(updates.back());
    }
};

std::string JoinedLogs(const RecordingSink& sink) {
    std::string all;
    for (const auto& text : sink.Logs())
        all += text;
    return all;
}

// One source and one dictionaries folder in a fresh temporary folder.
struct Scene {
    TempDir tmp;
    fs::path dictionaries = tmp / "dictionaries";
    fs::path source = tmp / "source.txt";
    fs::path file = dictionaries / kFileName;
    OutputTarget target{dictionaries, {}};
    HookSink sink;

    Scene() {
        fs::create_directory(dictionaries);
        WriteFile(source, kThreeEntries);
    }
    CompileRequest Request() const {
        CompileRequest request;
        request.sourcePath = source.string();
        request.author = "автор";
        return request;
    }
    RunOutcome Compile(UiUpdateSink& to) {
        return CompilationRun(to, [] { return kStart; }).Run(Request(), target);
    }
};

// What every failed run must show: an error entry naming the failure, no "Всё готово.", and the
// button disabled first and enabled last.
void ExpectFailedRun(const RunOutcome& outcome, const RecordingSink& sink,
                     const std::vector<std::string>& logged) {
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.errorLogged);
    const std::string logs = JoinedLogs(sink);
    for (const auto& text : logged)
        EXPECT_NE(logs.find(text), std::string::npos) << text;
    EXPECT_EQ(logs.find(logtext::kAllDone), std::string::npos);
    ASSERT_FALSE(sink.updates.empty());
    EXPECT_EQ(sink.updates.front(), UiUpdate::Button(false));
    EXPECT_EQ(sink.updates.back(), UiUpdate::Button(true));
}

// A run of the window's way that did not finish removes its file, journal included: no
// unfinished file stays under a dictionary's name.
void ExpectRemoved(const fs::path& file) {
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
}

// tolvekc writing the way the window does: straight into a file of the folder named after the
// compile's start, removed when the run does not finish.
std::vector<std::string> WindowWay(const Scene& s, std::vector<std::string> more = {}) {
    more.insert(more.begin(), {s.source.string(), "--dated-name", "-d", s.dictionaries.string()});
    return more;
}

// Runs when the words pass has counted its third and last entry, before the source is reopened.
std::function<void(const UiUpdate&)> AfterWordsPass(std::function<void()> act) {
    return [act](const UiUpdate& u) {
        if (u.kind == UiUpdate::Kind::Counter && u.text == "3") act();
    };
}

// Runs when the definitions pass has reopened the source and before it reads from it: a change
// made earlier could still reach the words pass through its last read.
std::function<void(const UiUpdate&)> BeforeDefinitionsPass(std::function<void()> act) {
    return [act](const UiUpdate& u) {
        if (u.kind == UiUpdate::Kind::Log && u.text == logtext::kAddingDefinitions) act();
    };
}

TEST(FaultTable, InProcessRows) {
    struct Row {
        const char* name;
        std::function<void(Scene&)> arrange;
        std::vector<std::string> logged;
        std::function<void(Scene&)> afterwards;
    };
    const std::string earlierBytes = "an author's notes, not a database\n";
    const std::vector<Row> rows = {
        {"source vanished before the run opened it",
         [](Scene& s) { fs::remove(s.source); },
         {"Не удалось открыть исходный файл", "No such file or directory"},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"a folder given as the source",
         [](Scene& s) {
             fs::remove(s.source);
             fs::create_directory(s.source);
         },
         {"Не удалось открыть исходный файл", "Is a directory"},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"a FIFO that nobody writes to given as the source",
         [](Scene& s) {
             fs::remove(s.source);
             ASSERT_EQ(::mkfifo(s.source.c_str(), 0600), 0);
         },
         {"Не удалось открыть исходный файл", "это не обычный файл"},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"a device given as the source",
         [](Scene& s) { s.source = "/dev/zero"; },
         {"Не удалось открыть исходный файл \"/dev/zero\": это не обычный файл"},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"source deleted between the passes",
         [](Scene& s) { s.sink.hook = AfterWordsPass([&s] { fs::remove(s.source); }); },
         {"Не удалось заново открыть исходный файл", "No such file or directory"},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"source shrunk between the passes",
         [](Scene& s) {
             s.sink.hook = BeforeDefinitionsPass([&s] { WriteFile(s.source, "cat\nкошка\n\n"); });
         },
         {"Исходный файл изменился во время компиляции: слов прочитано 3, определений 1."},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"source grown between the passes",
         [](Scene& s) {
             s.sink.hook = BeforeDefinitionsPass(
                 [&s] { WriteFile(s.source, kThreeEntries + "owl\nсова\n\nbee\nпчела\n"); });
         },
         {"Исходный файл изменился во время компиляции: слов прочитано 3, определений больше."},
         [](Scene& s) { ExpectRemoved(s.file); }},
        {"dictionaries folder missing",
         [](Scene& s) { fs::remove(s.dictionaries); },
         {"Ошибка 14: unable to open database file"},
         [](Scene& s) {
             EXPECT_EQ(FolderNames(s.tmp.path()), std::set<std::string>{"source.txt"});
             EXPECT_EQ(JoinedLogs(s.sink).find(logtext::kAddingWords), std::string::npos);
         }},
        {"a compiled file of the same name from an earlier run",
         [](Scene& s) {
             RecordingSink first;
             ASSERT_TRUE(s.Compile(first).completed);
             WriteFile(s.tmp / "earlier", ReadFile(s.file));
         },
         // The run waits for the next second; this clock stands still.
         {"Не удалось создать файл словаря", "File exists"},
         [](Scene& s) {
             EXPECT_EQ(ReadFile(s.file), ReadFile(s.tmp / "earlier"));
             EXPECT_EQ(FolderNames(s.dictionaries), std::set<std::string>{kFileName});
         }},
        {"a file of the same name that is no database",
         [&](Scene& s) { WriteFile(s.file, earlierBytes); },
         {"Не удалось создать файл словаря", "File exists"},
         [&](Scene& s) {
             EXPECT_EQ(ReadFile(s.file), earlierBytes);
             EXPECT_EQ(FolderNames(s.dictionaries), std::set<std::string>{kFileName});
         }},
        {"the exact output file exists already",
         [&](Scene& s) {
             s.target = {{}, s.dictionaries / "mine.tolvek"};
             WriteFile(s.target.exactFile, earlierBytes);
         },
         {"Не удалось создать файл словаря", "File exists"},
         [&](Scene& s) {
             EXPECT_EQ(ReadFile(s.target.exactFile), earlierBytes);
             EXPECT_EQ(FolderNames(s.dictionaries), std::set<std::string>{"mine.tolvek"});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        row.arrange(scene);
        const int fds = OpenFdCount();
        const RunOutcome outcome = scene.Compile(scene.sink);
        EXPECT_EQ(OpenFdCount(), fds) << "the run left a file open";
        ExpectFailedRun(outcome, scene.sink, row.logged);
        scene.sink.hook = nullptr;
        row.afterwards(scene);
    }
}

ChildOptions AsNobodyIfRoot() {
    ChildOptions options;
    options.asNobody = RunningAsRoot();
    return options;
}

ChildOptions WithFileSizeLimit(long long bytes) {
    ChildOptions options;
    options.fileSizeLimit = bytes;
    return options;
}

// Permissions mean nothing to root, so as root these rows run their program as nobody.
#define SKIP_UNLESS_PERMISSIONS_APPLY()                                                       \
    if (RunningAsRoot() && !NobodyAvailable())                                                \
    GTEST_SKIP() << "running as root, which reads and writes anything, and there is no user " \
                    "nobody to run as"

TEST(FaultTable, SourceWithoutReadPermission) {
    SKIP_UNLESS_PERMISSIONS_APPLY();
    Scene s;
    OpenToEveryone(s.tmp.path());
    OpenToEveryone(s.dictionaries);
    fs::permissions(s.source, fs::perms::none);
    // The window creates the file before the run opens the source; tolvekc looks at the source
    // first and creates nothing, whichever way it writes.
    for (const auto& args : {WindowWay(s), {s.source.string(), "-d", s.dictionaries.string()}}) {
        const ChildResult r = RunTolvekc(args, s.tmp.path(), AsNobodyIfRoot());
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("Не удалось открыть исходный файл"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(FolderNames(s.dictionaries).empty());
    }
}

TEST(FaultTable, ReadOnlyDictionariesFolder) {
    SKIP_UNLESS_PERMISSIONS_APPLY();
    Scene s;
    OpenToEveryone(s.tmp.path());
    fs::permissions(s.dictionaries, fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const ChildResult r = RunTolvekc(WindowWay(s), s.tmp.path(), AsNobodyIfRoot());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Ошибка 14: unable to open database file"), std::string::npos) << r.err;
    EXPECT_TRUE(FolderNames(s.dictionaries).empty());
    const ChildResult staged = RunTolvekc({s.source.string(), "-d", s.dictionaries.string()},
                                          s.tmp.path(), AsNobodyIfRoot());
    EXPECT_EQ(staged.exitCode, 1) << staged.err;
    EXPECT_NE(staged.err.find("Не удалось создать файл словаря"), std::string::npos) << staged.err;
    EXPECT_TRUE(FolderNames(s.dictionaries).empty());
}

// A portable copy unpacked where its user may not write: the window's dictionaries go to the
// user's own folder instead of failing in the program's.
TEST(FaultTable, ProgramsDictionariesFolderThatTheUserMayNotWriteTo) {
    if (!RunningAsRoot() || !NobodyAvailable())
        GTEST_SKIP() << "needs root, to run as nobody beside the build's own dictionaries folder";
    Scene s;
    OpenToEveryone(s.tmp.path());
    const ScopedEnvironment data({{"XDG_DATA_HOME", s.tmp.path().c_str()}});
    Child child(AsNobodyIfRoot(), [&] {
        fs::path folder;
        std::string error;
        return DictionariesFolder(folder, error) && folder == s.tmp / "tolvek" / "dictionaries" &&
                       fs::is_directory(folder)
                   ? 0
                   : 1;
    });
    EXPECT_EQ(child.Wait(), 0);
    fs::path folder;
    std::string error;
    ASSERT_TRUE(DictionariesFolder(folder, error)) << error;
    EXPECT_EQ(folder, ProgramFolder() / "dictionaries");
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind(".write-check-", 0), std::string::npos);
}

// A file of the same name is never opened, let alone filled, whatever its permissions.
TEST(FaultTable, ReadOnlyFileOfTheSameName) {
    SKIP_UNLESS_PERMISSIONS_APPLY();
    Scene s;
    OpenToEveryone(s.tmp.path());
    OpenToEveryone(s.dictionaries);
    WriteFile(s.file, "");
    fs::permissions(s.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path logFile = s.tmp / "log.txt";
    Child child(AsNobodyIfRoot(), [&] {
        RecordingSink sink;
        const RunOutcome outcome = s.Compile(sink);
        WriteFile(logFile, JoinedLogs(sink));
        return !outcome.completed && sink.updates.back() == UiUpdate::Button(true) ? 0 : 1;
    });
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_NE(ReadFile(logFile).find("Не удалось создать файл словаря"), std::string::npos)
        << ReadFile(logFile);
    EXPECT_EQ(fs::file_size(s.file), 0u);
    EXPECT_EQ(FolderNames(s.dictionaries), std::set<std::string>{kFileName});
}

// RLIMIT_FSIZE makes every write past the limit fail as on a full disk. The pass that hits it
// ends the run with one error entry, and the unfinished file is removed.
TEST(FaultTable, DiskFullDuringAPass) {
    struct Row {
        const char* name;
        int entries;
        std::string word;
        std::string definition;
        std::string logged;
    };
    const std::vector<Row> rows = {
        // Too big for SQLite's page cache of 2 MB: the pass writes into the file while it runs.
        {"middle of the definitions pass", 5000, "w", std::string(1000, 'd'),
         "Определения не сохранены: SQLite отменил транзакцию после ошибки записи."},
        {"middle of the words pass", 30000, std::string(1000, 'w'), "d",
         "Слова не сохранены: SQLite отменил транзакцию после ошибки записи."},
        // Small enough for the cache: nothing reaches the file before the commit.
        {"commit of the definitions", 300, "w", std::string(1000, 'd'),
         "Не удалось сохранить определения (COMMIT). Ошибка 10"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        std::string text;
        for (int i = 0; i < row.entries; ++i)
            text += row.word + std::to_string(i) + "\n" + row.definition + "\n\n";
        WriteFile(s.source, text);
        const ChildResult r = RunTolvekc(WindowWay(s), s.tmp.path(), WithFileSizeLimit(256 * 1024));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(row.logged), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(logtext::kAllDone), std::string::npos);
        // One error entry, for the failed insert or commit: the run stops there.
        std::size_t errors = 0;
        for (auto at = r.err.find("Ошибка "); at != std::string::npos;
             at = r.err.find("Ошибка ", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << r.err;
        EXPECT_TRUE(FolderNames(s.dictionaries).empty());
    }
}

// The words index is built by one sort at the words commit; a sort larger than memory spills
// to SQLite's temporary files (SQLITE_TMPDIR, TMPDIR, /var/tmp or /tmp). A full temporary folder
// fails the words commit with an error entry like any other write, and no word is kept.
TEST(FaultTable, FullTemporaryFolderWhileTheWordsIndexIsBuilt) {
    Scene s;
    std::string text;
    for (int i = 0; i < 80000; ++i)
        text.append(std::to_string(i * 7919 % 80000)).append(90, 'w').append("\nd\n\n");
    WriteFile(s.source, text);
    RecordingSink sink;
    RunOutcome outcome;
    {
        FullDiskVfs fullTemporaryFolder(SQLITE_OPEN_TEMP_JOURNAL);
        outcome = s.Compile(sink);
        EXPECT_GT(fullTemporaryFolder.RefusedWrites(), 0);
    }
    ExpectFailedRun(outcome, sink,
                    {"Не удалось сохранить слова (COMMIT). Ошибка 13: database or disk is full"});
    ExpectRemoved(s.file);
}

// A line larger than the memory the program may have: the run ends with an error entry instead
// of being killed, and removes its unfinished file.
TEST(FaultTable, NotEnoughMemoryForALine) {
    if (kUnderSanitizer) GTEST_SKIP() << "the sanitizers' address space defeats a memory limit";
    Scene s;
    {
        std::string source = "w\n";
        source.append(300'000'000, 'd');
        source.append("\n\n");
        WriteFile(s.source, source);
    }
    ChildOptions options;
    options.memoryLimit = 256 << 20;
    const ChildResult r = RunTolvekc(WindowWay(s), s.tmp.path(), options);
    fs::remove(s.source);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Внутренняя ошибка: std::bad_alloc"), std::string::npos) << r.err;
    EXPECT_TRUE(FolderNames(s.dictionaries).empty());
}

// Two programs started in the same second race for the same name. Creating it is one step, so
// exactly one gets it and finishes; the other, whose clock here stands still, finds the next
// second's name taken too (it is the same) and reports an error without touching the file.
TEST(FaultTable, TwoRunsOfTheSameSecondAtOnce) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        Scene s;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<std::unique_ptr<Child>> runs;
        for (int i = 0; i < 2; ++i) {
            runs.push_back(std::make_unique<Child>(ChildOptions{}, [&] {
                char start = 0;
                if (::read(go[0], &start, 1) != 1) return 3;
                RecordingSink sink;
                const RunOutcome outcome = s.Compile(sink);
                if (sink.updates.back() != UiUpdate::Button(true)) return 4;
                if (outcome.completed) return outcome.errorLogged ? 5 : 0;
                return outcome.errorLogged ? 1 : 6;  // an end without an error entry
            }));
        }
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        int completed = 0;
        for (auto& run : runs) {
            const int status = run->Wait();
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_LE(WEXITSTATUS(status), 1) << "child's answer " << WEXITSTATUS(status);
            completed += WEXITSTATUS(status) == 0;
        }
        ::close(go[0]);
        ::close(go[1]);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(RecoverAndCheckIntegrity(s.file), "ok");
        EXPECT_EQ(RowCount(s.file, "words"), 3);
        EXPECT_EQ(RowCount(s.file, "descriptions"), 3);
        EXPECT_EQ(RowCount(s.file, "properties"), 1);
    }
}

// Another process that holds a write lock on `file` from its construction to its destruction.
class WriteLockHolder {
  public:
    explicit WriteLockHolder(const fs::path& file) {
        if (::pipe(ready_) != 0) return;
        child_ = std::make_unique<Child>(ChildOptions{}, [&] {
            sqlite3* db = nullptr;
            const bool locked =
                sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'L' : 'F';
            if (::write(ready_[1], &answer, 1) != 1) return 2;
            ::pause();  // until killed
            return 0;
        });
        char answer = 0;
        locked_ = ::read(ready_[0], &answer, 1) == 1 && answer == 'L';
    }
    ~WriteLockHolder() {
        child_.reset();  // killed: the kernel drops its lock
        ::close(ready_[0]);
        ::close(ready_[1]);
    }
    bool locked() const { return locked_; }

  private:
    int ready_[2] = {-1, -1};
    std::unique_ptr<Child> child_;
    bool locked_ = false;
};

const std::string kMediaSource = "cat\n<5>a.png</5>\n\ndog\n<5>pics/b.png</5>\n\n";

TEST(FaultTable, WriteLockDuringTheMultimediaPass) {
    Scene s;
    WriteFile(s.source, kMediaSource);
    WriteFile(s.tmp / "a.png", "A");
    fs::create_directory(s.tmp / "pics");
    WriteFile(s.tmp / "pics" / "b.png", "B");
    std::unique_ptr<WriteLockHolder> lock;
    s.sink.hook = [&](const UiUpdate& u) {
        if (u.kind == UiUpdate::Kind::Log && u.text == logtext::kAddingMultimedia)
            lock = std::make_unique<WriteLockHolder>(s.file);
    };
    CompileRequest request = s.Request();
    request.multimedia = true;
    const int fds = OpenFdCount();
    const RunOutcome outcome = CompilationRun(s.sink, [] { return kStart; }).Run(request, s.target);
    ASSERT_TRUE(lock && lock->locked());
    lock.reset();
    EXPECT_EQ(OpenFdCount(), fds) << "the run left a file open";
    ExpectFailedRun(
        outcome, s.sink,
        {"Не удалось сохранить файл мультимедиа \"a.png\". Ошибка 5: database is locked"});
    EXPECT_TRUE(FolderNames(s.dictionaries).empty());
}

// Media rows are committed in batches. A full disk fails a batch: the batches committed before
// it stay, each row with all its bytes, and a file is logged as added only once its batch is
// committed, so the success lines are exactly the stored rows.
TEST(FaultTable, DiskFullDuringTheMultimediaPass) {
    Scene s;
    std::string source;
    for (int i = 1; i <= 20; ++i)
        source.append("w").append(std::to_string(i)).append("\n<5>m.bin</5>\n\n");
    WriteFile(s.source, source);
    CompileRequest request = s.Request();
    request.multimedia = true;
    // The dictionary first, complete; m.bin does not exist yet, so no media row is stored.
    ASSERT_TRUE(CompilationRun(s.sink, [] { return kStart; }).Run(request, s.target).completed);
    WriteFile(s.tmp / "m.bin", std::string(204800, 'm'));

    // Batches of three files (600 KB) on a disk that is full at 1 MB: the first fits, the second
    // does not.
    const fs::path logFile = s.tmp / "log.txt";
    Child child(WithFileSizeLimit(1 << 20), [&] {
        RecordingSink sink;
        ThreeLineSource reader(request);
        std::string errorEntry;
        MediaBatchBounds bounds;
        bounds.bytes = 3 * 204800;
        const bool done = reader.Open() &&
                          MultimediaPass(sink, bounds).Run(request, s.file, 20, reader, errorEntry);
        sink.Send(UiUpdate::Log(errorEntry));
        WriteFile(logFile, JoinedLogs(sink));
        return done ? 1 : 0;
    });
    ASSERT_EQ(child.Wait(), 0);
    const std::string log = ReadFile(logFile);
    EXPECT_NE(log.find("Не удалось сохранить файлы мультимедиа (COMMIT). Ошибка "),
              std::string::npos)
        << log;
    EXPECT_EQ(RecoverAndCheckIntegrity(s.file), "ok");
    EXPECT_EQ(RowCount(s.file, "properties"), 1);
    // replace(hex(zeroblob(n)), '00', 'm') is n letters m: the media file's bytes.
    EXPECT_EQ(Query(s.file,
                    "SELECT COUNT(*), MAX(word_id), SUM(mm_content = CAST(replace(hex("
                    "zeroblob(204800)), '00', 'm') AS BLOB)) FROM multimedia;"),
              (Rows{{"3", "3", "3"}}));
    std::size_t lines = 0;
    for (auto at = log.find("Файл m.bin добавлен успешно."); at != std::string::npos;
         at = log.find("Файл m.bin добавлен успешно.", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << "a success line for each stored row, and only for those";
}

TEST(FaultTable, MediaFileWithoutReadPermission) {
    SKIP_UNLESS_PERMISSIONS_APPLY();
    Scene s;
    OpenToEveryone(s.tmp.path());
    OpenToEveryone(s.dictionaries);
    WriteFile(s.source, kMediaSource);
    WriteFile(s.tmp / "a.png", "A");
    fs::create_directory(s.tmp / "pics");
    OpenToEveryone(s.tmp / "pics");
    WriteFile(s.tmp / "pics" / "b.png", "B");
    fs::permissions(s.tmp / "pics" / "b.png", fs::perms::none);
    const ChildResult r = RunTolvekc(WindowWay(s, {"-m"}), s.tmp.path(), AsNobodyIfRoot());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Файл a.png добавлен успешно."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Не удалось прочитать файл мультимедиа"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(logtext::kAllDone), std::string::npos);
    EXPECT_TRUE(FolderNames(s.dictionaries).empty());
}

}  // namespace
}  // namespace tolvek
