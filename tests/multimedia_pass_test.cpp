#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "dictfile/media_table.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::Rows;

std::string Entry(std::string_view word, std::string_view definition,
                  std::string_view separator = "-") {
    std::string text(word);
    text.append("\n").append(definition).append("\n").append(separator).append("\n");
    return text;
}

struct MediaFile {
    std::string name;  // relative to the source file's folder
    std::string bytes;
};

// Calls `onPassStart` when the multimedia pass announces itself, before it reopens the source
// or opens its connection: the moment to disturb it.
class PassSink : public test::RecordingSink {
  public:
    void Send(UiUpdate&& update) override {
        const bool start =
            update.kind == UiUpdate::Kind::Log && update.text == logtext::kAddingMultimedia;
        RecordingSink::Send(std::move(update));
        if (start && onPassStart) onPassStart();
    }
    std::function<void()> onPassStart;
};

// One compile with multimedia of a source in src/ of a fresh folder, into out.tolvek.
class Compilation {
  public:
    fs::path SourceFolder() const { return dir_ / "src"; }
    fs::path Source() const { return SourceFolder() / "dict.txt"; }
    fs::path Output() const { return dir_ / "out.tolvek"; }

    void Prepare(const std::string& source, const std::vector<MediaFile>& files) {
        fs::create_directories(SourceFolder());
        test::WriteFile(Source(), source);
        for (const auto& file : files) {
            const fs::path path = SourceFolder() / file.name;
            fs::create_directories(path.parent_path());
            test::WriteFile(path, file.bytes);
        }
    }

    // How the run waits for a busy file; a real sleep unless a test moves it on.
    CompilationRun::Pause pause = CompilationRun::Sleep;

    RunOutcome Run() {
        CompileRequest request;
        request.sourcePath = Source().string();
        request.multimedia = true;
        OutputTarget target;
        target.exactFile = Output();
        return CompilationRun(sink, CurrentLocalDateTime, pause).Run(request, target);
    }

    Rows Media() const {
        return test::Query(
            Output(), "SELECT word_id, internal_name, mm_content FROM multimedia ORDER BY rowid");
    }

    // What the pass logged: the texts after its start line, up to the run's last line.
    std::vector<std::string> PassLogs() const {
        std::vector<std::string> logs = sink.Logs();
        auto start = std::find(logs.begin(), logs.end(), logtext::kAddingMultimedia);
        if (start == logs.end()) return {"<no start line>"};
        std::vector<std::string> pass(start + 1, logs.end());
        if (!pass.empty() && pass.back() == logtext::kAllDone) pass.pop_back();
        return pass;
    }

    // The updates from the pass's start line on.
    std::vector<UiUpdate> PassUpdates() const {
        const auto& all = sink.updates;
        auto start = std::find(all.begin(), all.end(),
                               UiUpdate::Log(std::string(logtext::kAddingMultimedia)));
        return {start == all.end() ? all.end() : start + 1, all.end()};
    }

    PassSink sink;

  private:
    test::TempDir dir_;
};

const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);

TEST(MultimediaPass, StoresEachReferenceWithItsOwnBytes) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<MediaFile> files;
        Rows rows;
        std::vector<std::string> passLogs;
    };
    const std::vector<Case> cases = {
        {"no tag", Entry("cat", "a plain definition"), {}, {}, {}},
        {"the third entry names a present file",
         Entry("a", "x") + Entry("b", "y") + Entry("cat", "the cat <5>pics/a.png</5>"),
         {{"pics/a.png", kPng}},
         {{"3", "a.png", kPng}},
         {"Файл pics/a.png добавлен успешно."}},
        {"a missing file",
         Entry("cat", "<5>pics/none.png</5>"),
         {},
         {},
         {"файл не существует: pics/none.png"}},
        {"<5> without </5>",
         Entry("cat", "<5>a.png"),
         {{"a.png", "A"}},
         {},
         {"файл не существует: "}},
        {"</5> before the only <5>",
         Entry("cat", "</5><5>x.wav</5>"),
         {{"x.wav", "X"}},
         {},
         {"файл не существует: "}},
        {"empty tags", Entry("cat", "<5></5>"), {}, {}, {"файл не существует: "}},
        {"two references",
         Entry("cat", "<5>a.png</5> and <5>b.wav</5>"),
         {{"a.png", "A"}, {"b.wav", "B"}},
         {{"1", "a.png", "A"}, {"1", "b.wav", "B"}},
         {"Файл a.png добавлен успешно.", "Файл b.wav добавлен успешно."}},
        {"the same file twice",
         Entry("cat", "<5>a.png</5><5>a.png</5>"),
         {{"a.png", "A"}},
         {{"1", "a.png", "A"}, {"1", "a.png", "A"}},
         {"Файл a.png добавлен успешно.", "Файл a.png добавлен успешно."}},
        {"one internal name from two folders",
         Entry("cat", "<5>a/x.png</5> <5>b\\x.png</5>"),
         {{"a/x.png", "first"}, {"b/x.png", "second"}},
         {{"1", "x.png", "first"}, {"1", "x.png", "second"}},
         {"Файл a/x.png добавлен успешно.", "Файл b\\x.png добавлен успешно."}},
        {"the same file in two entries",
         Entry("cat", "<5>a.png</5>") + Entry("dog", "no media") + Entry("owl", "<5>a.png</5>"),
         {{"a.png", "A"}},
         {{"1", "a.png", "A"}, {"3", "a.png", "A"}},
         {"Файл a.png добавлен успешно.", "Файл a.png добавлен успешно."}},
        {"a file of zero bytes after a larger one",
         Entry("cat", "<5>a.png</5><5>empty.wav</5>"),
         {{"a.png", "A"}, {"empty.wav", ""}},
         {{"1", "a.png", "A"}, {"1", "empty.wav", "<NULL>"}},
         {"Файл a.png добавлен успешно.", "Файл empty.wav добавлен успешно."}},
        {"nested tags",
         Entry("cat", "<5>a<5>b</5>c</5>"),
         {},
         {},
         {"файл не существует: a<5>b", "файл не существует: b</666>c"}},
        {"Cyrillic names",
         Entry("кот", "мяу <5>звуки\\кот.wav</5>"),
         {{"звуки/кот.wav", "мяу"}},
         {{"1", "кот.wav", "мяу"}},
         {"Файл звуки\\кот.wav добавлен успешно."}},
        {"tags in word and separator lines",
         Entry("<5>a.png</5>", "no media", "<5>a.png</5>") + Entry("<5>a.png</5>", ""),
         {{"a.png", "A"}},
         {},
         {}},
        {"a name with a NUL byte is no file",
         Entry("cat", std::string("<5>a.png\0.x</5>", 15)),
         {{"a.png", "A"}},
         {},
         {"файл не существует: a.png\\x00.x"}},
        {"a folder is no file",
         Entry("cat", "<5>pics</5>"),
         {{"pics/a.png", "A"}},
         {},
         {"файл не существует: pics"}},
        {"a leading separator stays inside the source folder",
         Entry("cat", "<5>/a.png</5>"),
         {{"a.png", "A"}},
         {{"1", "a.png", "A"}},
         {"Файл /a.png добавлен успешно."}},
        {"no line end after the last definition",
         "cat\n<5>a.png</5>",
         {{"a.png", "A"}},
         {{"1", "a.png", "A"}},
         {"Файл a.png добавлен успешно."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Compilation compile;
        compile.Prepare(c.source, c.files);
        const RunOutcome outcome = compile.Run();
        EXPECT_TRUE(outcome.completed);
        EXPECT_FALSE(outcome.errorLogged);
        EXPECT_EQ(compile.Media(), c.rows);
        EXPECT_EQ(compile.PassLogs(), c.passLogs);
        EXPECT_EQ(compile.sink.Logs().back(), logtext::kAllDone);
        EXPECT_EQ(compile.sink.updates.back(), UiUpdate::Button(true));
        // Each file not found counts, for --strict and the count of warnings.
        const auto missing = std::count_if(
            c.passLogs.begin(), c.passLogs.end(),
            [](const std::string& log) { return log.starts_with(logtext::MediaMissing("")); });
        EXPECT_EQ(outcome.missingMedia, missing);
    }
}

TEST(MultimediaPass, MovesTheProgressBarAndLeavesTheDefinitionsAsTheyWere) {
    Compilation compile;
    compile.Prepare(
        Entry("a", "one") + Entry("b", "two") + Entry("c", "<5>a.png</5>") + Entry("d", "four"),
        {{"a.png", "A"}});
    ASSERT_TRUE(compile.Run().completed);
    // The counter keeps the definitions pass's last caption: the pass sets positions only.
    const std::vector<UiUpdate> expected = {
        UiUpdate::Progress(0),  UiUpdate::Progress(25),
        UiUpdate::Progress(50), UiUpdate::Log("Файл a.png добавлен успешно."),
        UiUpdate::Progress(75), UiUpdate::Log(std::string(logtext::kAllDone)),
        UiUpdate::Progress(0),  UiUpdate::Button(true),
    };
    EXPECT_EQ(compile.PassUpdates(), expected);
    EXPECT_EQ(test::Query(compile.Output(), "SELECT description FROM descriptions WHERE rowid = 3"),
              Rows{{"<5>a.png</5>"}});
}

TEST(MultimediaPass, SourceWithoutEntriesLeavesAnEmptyTable) {
    Compilation compile;
    compile.Prepare("", {});
    ASSERT_TRUE(compile.Run().completed);
    const std::vector<UiUpdate> expected = {
        UiUpdate::Log(std::string(logtext::kAllDone)),
        UiUpdate::Progress(0),
        UiUpdate::Button(true),
    };
    EXPECT_EQ(compile.PassUpdates(), expected);
    EXPECT_EQ(test::Query(compile.Output(), "SELECT count(*) FROM multimedia"), Rows{{"0"}});
}

// Lowers the value limit of every connection opened from now on; the run's library shutdown
// removes it again.
constexpr int kTestLengthLimit = 1024;
int LowerLengthLimit(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kTestLengthLimit);
    return SQLITE_OK;
}

// A failure at some point of the pass: reported as a framed entry, the run ends with the
// compile button given back, and the rows stored before stay.
struct FailureCase {
    const char* name;
    std::function<void(Compilation&)> prepare;  // before the run
    std::function<void(Compilation&)> disturb;  // at the pass's start line
    std::string reported;
    Rows rows;  // empty: the file is not looked at
};

void ExpectReportedFailure(const FailureCase& c) {
    SCOPED_TRACE(c.name);
    Compilation compile;
    compile.Prepare(Entry("a", "<5>small.bin</5>") + Entry("b", "<5>target.bin</5>") +
                        Entry("c", "<5>small.bin</5>"),
                    {{"small.bin", "small"}, {"target.bin", std::string(2000, 'x')}});
    if (c.prepare) c.prepare(compile);
    if (c.disturb) compile.sink.onPassStart = [&] { c.disturb(compile); };
    const RunOutcome outcome = compile.Run();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));

    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.errorLogged);
    // The failure's entry, then the one that ends every compile without a dictionary.
    const std::vector<std::string> logs = compile.sink.Logs();
    ASSERT_GE(logs.size(), 2u);
    EXPECT_EQ(logs.back(), logtext::NotWritten());
    const std::string entry = logs[logs.size() - 2];
    EXPECT_TRUE(entry.starts_with("\r\n-----")) << entry;
    EXPECT_NE(entry.find(c.reported), std::string::npos) << entry;
    EXPECT_EQ(compile.sink.updates.back(), UiUpdate::Button(true));
    if (!c.rows.empty()) {
        EXPECT_EQ(compile.Media(), c.rows);
    }
}

TEST(MultimediaPass, FailureEndsTheRunReportedAndKeepsEarlierRows) {
    const std::vector<FailureCase> cases = {
        {"a media file above the value limit",
         nullptr,
         [](Compilation&) {
             sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
         },
         "Не удалось сохранить файл мультимедиа \"target.bin\" (2000 байт). Ошибка 18: ",
         {{"1", "small.bin", "small"}}},
        {"a compiled file that vanished",
         nullptr,
         [](Compilation& c) { fs::remove(c.Output()); },
         "для мультимедиа. Ошибка 14: ",
         {}},
        {"a source that grew",
         nullptr,
         [](Compilation& c) {
             test::WriteFile(c.Source(),
                             test::ReadFile(c.Source()) + Entry("d", "<5>small.bin</5>"));
         },
         "слов прочитано 3, записей при добавлении мультимедиа больше.",
         {{"1", "small.bin", "small"},
          {"2", "target.bin", std::string(2000, 'x')},
          {"3", "small.bin", "small"}}},
        {"a source that shrank",
         nullptr,
         [](Compilation& c) { test::WriteFile(c.Source(), Entry("a", "<5>small.bin</5>")); },
         "слов прочитано 3, записей при добавлении мультимедиа 1.",
         {{"1", "small.bin", "small"}}},
        {"a source that vanished",
         nullptr,
         [](Compilation& c) { fs::remove(c.Source()); },
         "Не удалось заново открыть исходный файл",
         {}},
    };
    for (const auto& c : cases)
        ExpectReportedFailure(c);

    // Opened without the create flag, the pass never makes a vanished file again.
    Compilation compile;
    compile.Prepare(Entry("a", "b"), {});
    compile.sink.onPassStart = [&] { fs::remove(compile.Output()); };
    compile.Run();
    EXPECT_FALSE(fs::exists(compile.Output()));
}

// A media name is the source's text: on the failure path too its control characters reach
// the log by their codes, as everywhere else in it.
TEST(MultimediaPass, FailureEntryShowsControlCharactersByTheirCodes) {
    Compilation compile;
    compile.Prepare(Entry("a", "<5>big\x01.bin</5>"), {{"big\x01.bin", std::string(2000, 'x')}});
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    const RunOutcome outcome = compile.Run();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    EXPECT_FALSE(outcome.completed);
    std::string log;
    for (const std::string& text : compile.sink.Logs())
        log += text;
    EXPECT_NE(log.find("Не удалось сохранить файл мультимедиа \"big\\x01.bin\" (2000 байт)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find('\x01'), std::string::npos);
}

TEST(MultimediaPass, FilesThatPermissionsCloseEndTheRun) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    const std::vector<FailureCase> cases = {
        {"a media file that cannot be read",
         [](Compilation& c) { ::chmod((c.SourceFolder() / "target.bin").c_str(), 0); },
         nullptr,
         "Не удалось прочитать файл мультимедиа",
         {{"1", "small.bin", "small"}}},
        {"a compiled file that became read-only",
         nullptr,
         [](Compilation& c) { ::chmod(c.Output().c_str(), 0444); },
         "Не удалось сохранить файл мультимедиа \"small.bin\". Ошибка 8: ",
         {}},
    };
    for (const auto& c : cases)
        ExpectReportedFailure(c);
}

// Another process that opens the compiled file, takes a lock with `begin` and keeps it until
// released.
class LockingProcess {
  public:
    LockingProcess(const fs::path& file, const char* begin) {
        if (::pipe(ack_) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ack_[0]);
            ::close(release_[1]);
            sqlite3* db = nullptr;
            const bool locked =
                sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'L' : 'F';
            if (::write(ack_[1], &answer, 1) != 1) ::_exit(2);
            char released = 0;
            if (::read(release_[0], &released, 1) < 0) ::_exit(3);
            sqlite3_close(db);  // rolls the open transaction back
            ::_exit(locked ? 0 : 1);
        }
        ::close(ack_[1]);
        ::close(release_[0]);
        char answer = 0;
        locked_ = pid_ > 0 && ::read(ack_[0], &answer, 1) == 1 && answer == 'L';
    }
    ~LockingProcess() { Release(); }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    bool locked() const { return locked_; }

    // Returns once the process has ended, its lock with it.
    void Release() {
        if (pid_ <= 0) return;
        ::close(release_[1]);  // the child's read ends
        ::close(ack_[0]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    int ack_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

// The pass waits for another process's lock, a busy answer at a time, and gives up after
// kMaxBusyAnswers of them. The lock is let go, when it is, during the pass's first wait:
// whatever the machine's speed, the pass then meets it released.
TEST(MultimediaPass, WaitsForAnotherWriterThenGivesUp) {
    struct Case {
        const char* name;
        const char* begin;
        bool released;
        const char* failure = "Не удалось сохранить файл мультимедиа \"a.png\". Ошибка 5: ";
    };
    // A reader lets the file's batch be inserted, and keeps its commit waiting.
    constexpr const char* kRead = "BEGIN; SELECT count(*) FROM words;";
    const std::vector<Case> cases = {
        {"write lock released while waiting", "BEGIN IMMEDIATE;", true},
        {"exclusive lock released while waiting", "BEGIN EXCLUSIVE;", true},
        {"read lock released while waiting", kRead, true},
        {"write lock kept", "BEGIN IMMEDIATE;", false},
        {"exclusive lock kept", "BEGIN EXCLUSIVE;", false},
        {"read lock kept", kRead, false,
         "Не удалось сохранить файлы мультимедиа (COMMIT). Ошибка 5: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Compilation compile;
        compile.Prepare(Entry("cat", "<5>a.png</5>"), {{"a.png", "A"}});
        std::unique_ptr<LockingProcess> other;
        compile.sink.onPassStart = [&] {
            other = std::make_unique<LockingProcess>(compile.Output(), c.begin);
        };
        std::vector<std::chrono::milliseconds> waits;
        compile.pause = [&](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            if (c.released && other) other->Release();
        };
        const RunOutcome outcome = compile.Run();
        ASSERT_TRUE(other && other->locked());
        other->Release();

        if (c.released) {
            EXPECT_TRUE(outcome.completed);
            EXPECT_EQ(compile.Media(), (Rows{{"1", "a.png", "A"}}));
            EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{MediaTable::kBusyWait});
        } else {
            // Each busy answer followed by a wait, then the reported failure.
            EXPECT_FALSE(outcome.completed);
            EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(MediaTable::kMaxBusyAnswers,
                                                                    MediaTable::kBusyWait));
            const std::vector<std::string> logs = compile.sink.Logs();
            ASSERT_GE(logs.size(), 2u);
            const std::string entry = logs[logs.size() - 2];
            EXPECT_NE(entry.find(c.failure), std::string::npos) << entry;
            EXPECT_EQ(compile.sink.updates.back(), UiUpdate::Button(true));
            EXPECT_EQ(compile.Media(), Rows{});
            // A file is logged as added only once it is committed.
            EXPECT_EQ(compile.PassLogs(), (std::vector<std::string>{entry, logtext::NotWritten()}));
        }
    }
}

TEST(MediaReference, PathsReadBackslashesAsSlashesInsideTheSourceFolder) {
    EXPECT_EQ(MediaPath("/d/src", "pics\\a.png"), fs::path("/d/src/pics/a.png"));
    EXPECT_EQ(MediaPath("/d/src", "/etc/passwd"), fs::path("/d/src//etc/passwd"));
    EXPECT_EQ(MediaPath("", "a.png"), fs::path("./a.png"));
    EXPECT_EQ(MediaPath("/d\\x", "a.png"), fs::path("/d\\x/a.png"));  // the folder stays as is
}

TEST(Tolvekc, MultimediaFlagEmbedsTheFiles) {
    Compilation compile;
    compile.Prepare(Entry("cat", "<5>a.png</5>"), {{"a.png", kPng}});
    const std::string command = std::string(TOLVEKC_PATH) + " -m -q -o '" +
                                compile.Output().string() + "' '" + compile.Source().string() +
                                "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(compile.Media(), (Rows{{"1", "a.png", kPng}}));
}

}  // namespace
}  // namespace tolvek
