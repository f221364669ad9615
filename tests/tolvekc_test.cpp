// tolvekc end to end: the real binary on real files in a temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <locale.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "child_process.h"
#include "compile/log_texts.h"
#include "file_checks.h"
#include "format_fixtures.h"
#include "formats/format_table.h"
#include "lsa_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string kSource = "\"кошка\"\nдомашнее \"животное\"\n-\ncat\na cat\n-\n";
const Rows kSourceWords = {{"КОШКА"}, {"CAT"}};

// A source, a folder to write into and a separate one for tolvekc's own output.
struct Scene {
    TempDir tmp;
    fs::path source = tmp / "words.txt";
    fs::path out = tmp / "out";
    fs::path scratch = tmp / "scratch";
    Scene() {
        WriteFile(source, kSource);
        fs::create_directory(out);
        fs::create_directory(scratch);
    }
    ChildResult Run(const std::vector<std::string>& args, fs::path workingFolder = {}) const {
        ChildOptions options;
        options.workingFolder = workingFolder.empty() ? out : workingFolder;
        return RunTolvekc(args, scratch, options);
    }
};

// Compiles `text` into `file` as a dictionary that tolvekc may replace.
void CompileInto(const fs::path& file, const std::string& text, const fs::path& scratch) {
    const fs::path source = scratch / "other.txt";
    WriteFile(source, text);
    ASSERT_EQ(RunTolvekc({source.string(), "-o", file.string(), "-q"}, scratch).exitCode, 0);
    fs::remove(source);
}

std::string Line(const fs::path& path) {
    return path.string() + "\n";
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words)
        out.append(out.empty() ? "" : " ").append(word);
    return out;
}

TEST(Tolvekc, CompilesTheExampleWithItsProperties) {
    Scene s;
    const auto r = s.Run({EXAMPLES_DIR "/animals.txt", "-d", s.out.string(), "--author",
                          "A \"B\"; DROP", "--full-name", "Животные"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path file = s.out / "animals.tolvek";
    EXPECT_EQ(r.out, Line(file));
    EXPECT_EQ(Query(file, "SELECT word FROM words"),
              (Rows{{"CAT"}, {"КОШКА"}, {"DOG"}, {"СОБАКА"}}));
    EXPECT_EQ(Query(file,
                    "SELECT author_name, full_caption, short_caption, words_amount "
                    "FROM properties"),
              (Rows{{"A \"B\"; DROP", "Животные", "", "4"}}));
    // The log as the window shows it, with the terminal's line ends.
    EXPECT_EQ(r.err, "добавляем слова и их индексы.\nдобавляем определения слов.\nВсё готово.\n");
}

// Where the file goes, and what happens to a file already there. Nothing but the dictionary
// is ever left in the folder.
TEST(Tolvekc, OutputNaming) {
    struct Case {
        const char* name;
        std::function<void(const Scene&)> arrange;
        std::function<std::vector<std::string>(const Scene&)> args;
        int exitCode;
        std::string file;  // under out/; "DATED" for a fourteen-digit name
        const char* errContains;
        // The finished file's permission bits, when the row is about them.
        fs::perms mode = fs::perms::unknown;
    };
    const std::string other = "x\ny\n-\n";
    const auto placeOther = [&](const Scene& s) {
        CompileInto(s.out / "words.tolvek", other, s.scratch);
    };
    const auto placeText = [](const Scene& s) { WriteFile(s.out / "words.tolvek", "notes"); };
    const std::vector<Case> cases = {
        {"default: the source's name in the current folder",
         {},
         [](const Scene& s) { return std::vector<std::string>{s.source.string()}; },
         0,
         "words.tolvek",
         ""},
        {"-d",
         {},
         [](const Scene& s) {
             return std::vector<std::string>{s.source.string(), "-d", s.out.string()};
         },
         0,
         "words.tolvek",
         ""},
        {"-o",
         {},
         [](const Scene& s) {
             return std::vector<std::string>{"-o", (s.out / "my.dict").string(), s.source.string()};
         },
         0,
         "my.dict",
         ""},
        {"-o relative to the current folder",
         {},
         [](const Scene& s) {
             return std::vector<std::string>{"-o", "rel.tolvek", s.source.string()};
         },
         0,
         "rel.tolvek",
         ""},
        {"--dated-name",
         {},
         [](const Scene& s) {
             return std::vector<std::string>{"--dated-name", "-d", s.out.string(),
                                             s.source.string()};
         },
         0,
         "DATED",
         ""},
        {"an existing dictionary is replaced", placeOther,
         [](const Scene& s) { return std::vector<std::string>{s.source.string()}; }, 0,
         "words.tolvek", ""},
        {"an existing dictionary keeps its permission bits",
         [&](const Scene& s) {
             placeOther(s);
             fs::permissions(s.out / "words.tolvek",
                             fs::perms::owner_read | fs::perms::owner_write);
         },
         [](const Scene& s) { return std::vector<std::string>{s.source.string()}; }, 0,
         "words.tolvek", "", fs::perms::owner_read | fs::perms::owner_write},
        {"an existing dictionary with a stale journal",
         [&](const Scene& s) {
             placeOther(s);
             WriteFile(s.out / "words.tolvek-journal", std::string(4096, 'j'));
         },
         [](const Scene& s) { return std::vector<std::string>{s.source.string()}; }, 0,
         "words.tolvek", ""},
        {"another file is refused", placeText,
         [](const Scene& s) { return std::vector<std::string>{s.source.string()}; }, 1, "",
         "--force"},
        {"another file with --force", placeText,
         [](const Scene& s) {
             return std::vector<std::string>{"--force", s.source.string()};
         },
         0, "words.tolvek", ""},
        {"a folder under the name",
         [](const Scene& s) { fs::create_directory(s.out / "words.tolvek"); },
         [](const Scene& s) {
             return std::vector<std::string>{"--force", s.source.string()};
         },
         1, "", "Файл словаря не записан"},
        {"the source itself, even with --force",
         {},
         [](const Scene& s) {
             return std::vector<std::string>{"--force", "-o", s.source.string(), s.source.string()};
         },
         1,
         "",
         "это исходный файл"},
        {"-d names a missing folder",
         {},
         [](const Scene& s) {
             return std::vector<std::string>{"-d", (s.out / "none").string(), s.source.string()};
         },
         1,
         "",
         "Нет папки для файла словаря"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        if (c.arrange) c.arrange(s);
        const auto before = FolderNames(s.out);
        const std::string wordsBefore =
            fs::is_regular_file(s.out / "words.tolvek") ? ReadFile(s.out / "words.tolvek") : "";
        const ChildResult r = s.Run(c.args(s));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(ReadFile(s.source), kSource);
        if (c.exitCode != 0) {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
            EXPECT_EQ(FolderNames(s.out), before) << "the folder changed";
            if (!wordsBefore.empty()) {
                EXPECT_EQ(ReadFile(s.out / "words.tolvek"), wordsBefore);
            }
            continue;
        }
        const auto names = FolderNames(s.out);
        ASSERT_EQ(names.size(), 1u) << "more than the dictionary in the folder";
        const std::string name = *names.begin();
        if (c.file == "DATED")
            EXPECT_EQ(name.size(), 14u + 7u) << name;
        else
            EXPECT_EQ(name, c.file);
        EXPECT_EQ(r.out, Line(s.out / name));
        EXPECT_EQ(RecoverAndCheckIntegrity(s.out / name), "ok");
        EXPECT_EQ(Query(s.out / name, "SELECT word FROM words"), kSourceWords);
        if (c.mode != fs::perms::unknown) {
            EXPECT_EQ(fs::status(s.out / name).permissions() & fs::perms::mask, c.mode);
        }
    }
}

// A source that cannot be read is found before anything is created, whichever way the file is
// written, and -q never hides an error.
TEST(Tolvekc, UnreadableSourceCreatesNothing) {
    Scene s;
    fs::create_directory(s.tmp / "folder.txt");
    for (const auto& source : {s.tmp / "none.txt", s.tmp / "folder.txt"}) {
        for (const std::vector<std::string>& way :
             {std::vector<std::string>{}, {"-o", "x.tolvek"}, {"--dated-name", "-d", "."}}) {
            for (const bool quiet : {false, true}) {
                std::vector<std::string> args = way;
                args.push_back(source.string());
                if (quiet) args.push_back("-q");
                const ChildResult r = s.Run(args);
                EXPECT_EQ(r.exitCode, 1) << r.err;
                EXPECT_EQ(r.out, "");
                EXPECT_NE(r.err.find("Не удалось открыть исходный файл \"" + source.string()),
                          std::string::npos)
                    << r.err;
                EXPECT_TRUE(FolderNames(s.out).empty());
            }
        }
    }
}

// The system's error texts follow the locale, as the rest of the program speaks Russian. Where
// ru_RU.UTF-8 is not generated, it is generated into the test's folder (LOCPATH).
TEST(Tolvekc, SystemErrorTextsFollowTheLocale) {
    Scene s;
    std::string localePath;
    if (const locale_t russian = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", nullptr)) {
        ::freelocale(russian);
    } else {
        localePath = (s.tmp / "locales").string();
        fs::create_directory(localePath);
        const std::string generate =
            "localedef -i ru_RU -f UTF-8 " + localePath + "/ru_RU.UTF-8 >/dev/null 2>&1";
        if (std::system(generate.c_str()) != 0)
            GTEST_SKIP() << "no locale ru_RU.UTF-8, and localedef cannot make one";
    }
    ChildOptions options;
    options.stdoutFile = s.scratch / "out.txt";
    options.stderrFile = s.scratch / "err.txt";
    Child child(options, [&] {
        ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
        if (!localePath.empty()) ::setenv("LOCPATH", localePath.c_str(), 1);
        return ExecTolvekc({(s.tmp / "none.txt").string()})();
    });
    EXPECT_EQ(WEXITSTATUS(child.Wait()), 1);
    const std::string err = ReadFile(options.stderrFile);
    EXPECT_NE(err.find("Нет такого файла или каталога"), std::string::npos) << err;
}

// Quiet: no progress lines, but warnings still reach stderr.
TEST(Tolvekc, QuietKeepsWarnings) {
    Scene s;
    WriteFile(s.source, "\"\"\nd\n-\n");
    const ChildResult r = s.Run({"-q", s.source.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Line(s.out / "words.tolvek"));
    EXPECT_NE(r.err.find("Внимание: пустая строка в слове"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(logtext::kAddingWords), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(logtext::kAllDone), std::string::npos) << r.err;
}

// The texts given on the command line and in --about-file are stored as given, the about text
// with CR LF line ends and its double quotes replaced. Texts that are not UTF-8 are usage
// errors (below).
TEST(Tolvekc, TextsAreCleanedLikeTheWindowDoes) {
    Scene s;
    WriteFile(s.tmp / "about.txt", "say \"hi\"\r\nline ж 2\n");
    WriteFile(s.tmp / "ansi.txt", "\xEA\xEE\xF2\n\n-\n");
    const fs::path file = s.out / "a.tolvek";
    const ChildResult fromFile = s.Run({"--about-file", (s.tmp / "about.txt").string(), "--author",
                                        "a\"ё(b", "-o", file.string(), s.source.string()});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(Query(file, "SELECT dictionary_about, author_name FROM properties"),
              (Rows{{"say &quot;hi&quot;\r\nline ж 2", "a\"ё(b"}}));

    const ChildResult fromOption = s.Run({"--about", "x€\n\"y\"\n\n", "-e", "ANSI", "-o",
                                          file.string(), (s.tmp / "ansi.txt").string()});
    ASSERT_EQ(fromOption.exitCode, 0) << fromOption.err;
    EXPECT_EQ(Query(file, "SELECT dictionary_about FROM properties"),
              (Rows{{"x€\r\n&quot;y&quot;\r\n"}}));
}

// A compile that runs to "Всё готово." but logged an error entry (a row SQLite refused) is a
// failure: status 1, nothing on stdout, the output name as it was, and the log says so. The
// window's way leaves its file, as the window does.
TEST(Tolvekc, CompleteRunWithAnErrorEntryFails) {
    Scene s;
    WriteFile(s.source, "cat\na cat\n-\nrefused by sqlite\nd\n-\ndog\na dog\n-\n");
    const auto runWithRefusal = [&](std::vector<std::string> args) {
        ChildOptions options;
        options.stdoutFile = s.scratch / "out.txt";
        options.stderrFile = s.scratch / "err.txt";
        options.workingFolder = s.out;
        Child child(options, [&] {
            ::setenv("LD_PRELOAD", REFUSED_VALUE_PRELOAD, 1);
            // The sanitizers' runtime wants to come first; the preloaded library is plain.
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1", 1);
            return ExecTolvekc(args)();
        });
        const int status = child.Wait();
        EXPECT_TRUE(WIFEXITED(status));
        const std::string err = ReadFile(options.stderrFile);
        EXPECT_NE(err.find("Ошибка 18: string or blob too big"), std::string::npos) << err;
        EXPECT_NE(err.find(logtext::kAllDone), std::string::npos) << err;
        EXPECT_EQ(ReadFile(options.stdoutFile), "");
        return WEXITSTATUS(status);
    };
    CompileInto(s.out / "words.tolvek", "old\nold\n-\n", s.scratch);
    const std::string before = ReadFile(s.out / "words.tolvek");
    EXPECT_EQ(runWithRefusal({s.source.string()}), 1);
    // After its "Всё готово." the log says that nothing was written, and why.
    const std::string err = ReadFile(s.scratch / "err.txt");
    EXPECT_LT(err.find(logtext::kAllDone),
              err.find("Файл словаря не записан: при компиляции были ошибки (они в журнале выше)."))
        << err;
    EXPECT_NE(err.find("Файл словаря не записан"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(s.out / "words.tolvek"), before);
    EXPECT_EQ(FolderNames(s.out), std::set<std::string>{"words.tolvek"});

    fs::remove(s.out / "words.tolvek");
    EXPECT_EQ(runWithRefusal({"--dated-name", "-d", ".", s.source.string()}), 1);
    const auto names = FolderNames(s.out);
    ASSERT_EQ(names.size(), 1u);
    // The refused row is kept as empty text, so the rows stay paired.
    EXPECT_EQ(Query(s.out / *names.begin(), "SELECT word FROM words"),
              (Rows{{"CAT"}, {""}, {"DOG"}}));
}

// An interrupt in each pass (Ctrl-C, SIGTERM, the terminal closed, the reader of the output
// gone): the run stops at its next entry and its unfinished file is removed, the dictionary
// already under the output name is left as it was, and the status says which signal it was.
// Written the window's way (--dated-name), no file is left at all.
TEST(Tolvekc, InterruptLeavesTheOutputAsItWas) {
    TempDir tmp;
    constexpr int kEntries = 300000;
    std::string text;
    for (int i = 0; i < kEntries; ++i)
        text.append("word").append(std::to_string(i)).append("\nthe definition <5>m.bin</5>\n\n");
    WriteFile(tmp / "big.txt", text);
    WriteFile(tmp / "m.bin", std::string(4096, 'm'));
    fs::create_directory(tmp / "out");
    fs::create_directory(tmp / "dated");
    const fs::path output = tmp / "out" / "big.tolvek";
    CompileInto(output, "old\nold\n-\n", tmp.path());
    const std::string before = ReadFile(output);
    struct Case {
        std::string_view pass;
        int signal;
        bool dated;
    };
    for (const Case c : {Case{logtext::kAddingWords, SIGINT, false},
                         Case{logtext::kAddingDefinitions, SIGTERM, false},
                         Case{logtext::kAddingMultimedia, SIGINT, false},
                         Case{logtext::kAddingWords, SIGHUP, true},
                         Case{logtext::kAddingDefinitions, SIGPIPE, true},
                         Case{logtext::kAddingMultimedia, SIGINT, true}}) {
        SCOPED_TRACE(std::string(c.pass) + " " + std::to_string(c.signal));
        ChildOptions options;
        options.stdoutFile = tmp / "stdout.txt";
        options.stderrFile = tmp / "stderr.txt";
        std::vector<std::string> args = {(tmp / "big.txt").string(), "-m"};
        if (c.dated)
            args.insert(args.end(), {"--dated-name", "-d", (tmp / "dated").string()});
        else
            args.insert(args.end(), {"-o", output.string()});
        // The last case's log must not answer for this one's before the child has begun.
        fs::remove(options.stderrFile);
        Child child(options, ExecTolvekc(args));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (child.Running() && std::chrono::steady_clock::now() < deadline &&
               ReadFile(options.stderrFile).find(c.pass) == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(child.Running()) << "the run ended before the signal";
        child.Kill(c.signal);
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        const std::string err = ReadFile(options.stderrFile);
        EXPECT_EQ(err.find(logtext::kAllDone), std::string::npos) << "signalled too late";
        EXPECT_NE(err.find("прервано"), std::string::npos) << err;
        EXPECT_NE(err.find("незаконченный файл удалён"), std::string::npos) << err;
        EXPECT_EQ(ReadFile(options.stdoutFile), "");
        EXPECT_EQ(FolderNames(tmp / "out"), std::set<std::string>{"big.tolvek"});
        EXPECT_EQ(ReadFile(output), before);
        EXPECT_TRUE(FolderNames(tmp / "dated").empty());
    }
}

// A log that can no longer be written ends the run as SIGPIPE would, though the signal itself
// never comes (it stays blocked in the writing thread): status 141, the unfinished file
// removed, the output name as it was. The reader of a real pipe reads the first line and
// exits while the compile is still ahead: the run is held at its second line
// (hold_at_log_preload) until the reader has gone. A log on a full disk fails at its first
// line.
TEST(Tolvekc, LostLogEndsTheRunAsSigpipe) {
    TempDir tmp;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text.append("word").append(std::to_string(i)).append("\nthe definition\n\n");
    WriteFile(tmp / "big.txt", text);
    fs::create_directory(tmp / "out");
    const fs::path output = tmp / "out" / "big.tolvek";
    CompileInto(output, "old\nold\n-\n", tmp.path());
    const std::string before = ReadFile(output);
    struct Case {
        const char* name;
        bool pipe;  // else /dev/full
        bool dated;
    };
    int run = 0;
    for (const Case c :
         {Case{"closed pipe, -o", true, false}, Case{"closed pipe, --dated-name", true, true},
          Case{"full disk, -o", false, false}, Case{"full disk, --dated-name", false, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path dated = tmp / ("dated" + std::to_string(++run));
        fs::create_directory(dated);
        std::vector<std::string> args = {(tmp / "big.txt").string()};
        if (c.dated)
            args.insert(args.end(), {"--dated-name", "-d", dated.string()});
        else
            args.insert(args.end(), {"-o", output.string()});
        ChildOptions options;
        options.stdoutFile = tmp / "stdout.txt";
        if (!c.pipe) options.stderrFile = "/dev/full";
        const fs::path hold = tmp / ("hold" + std::to_string(run));
        fs::create_directory(hold);
        if (c.pipe)
            options.environment = {"LD_PRELOAD=" HOLD_AT_LOG_PRELOAD,
                                   "TOLVEK_TEST_HOLD=" + hold.string(),
                                   "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        Child child(options, [&] {
            if (c.pipe && ::dup2(fds[1], STDERR_FILENO) < 0) return 125;
            ::close(fds[0]);
            ::close(fds[1]);
            return ExecTolvekc(args)();
        });
        ::close(fds[1]);
        if (c.pipe) {
            while (child.Running() && !fs::exists(hold / "held"))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(fs::exists(hold / "held")) << "the run ended before its second line";
            std::string first;
            char byte = 0;
            while (first.find('\n') == std::string::npos && ::read(fds[0], &byte, 1) == 1)
                first.push_back(byte);
            EXPECT_NE(first.find(logtext::kAddingWords), std::string::npos) << first;
        }
        ::close(fds[0]);
        WriteFile(hold / "release", "");
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 141);
        EXPECT_EQ(ReadFile(options.stdoutFile), "");
        EXPECT_EQ(FolderNames(tmp / "out"), std::set<std::string>{"big.tolvek"});
        EXPECT_TRUE(ReadFile(output) == before) << "the output was replaced";
        EXPECT_TRUE(FolderNames(dated).empty());
    }
}

// What is under the output's name decides whether it may be replaced: a dictionary is, any
// other file only with --force, and a dictionary SQLite cannot read (its first page damaged) is
// neither: the error says what SQLite found instead of calling it some other file.
TEST(Tolvekc, DamagedDictionaryIsReportedNotTakenForAnotherFile) {
    Scene s;
    const fs::path output = s.out / "words.tolvek";
    CompileInto(output, "old\nold\n-\n", s.scratch);
    std::string bytes = ReadFile(output);
    ASSERT_GT(bytes.size(), 100u);
    bytes[100] = '\xFF';  // the first page's kind: no b-tree page
    WriteFile(output, bytes);
    const auto r = s.Run({s.source.string(), "-o", output.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("не удалось прочитать его как словарь (Ошибка 11: "), std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(output) == bytes) << "the damaged file was replaced";
    EXPECT_EQ(FolderNames(s.out), std::set<std::string>{"words.tolvek"});
}

// A relative name needs the current folder: when that folder has been removed, the name
// cannot be made absolute, and tolvekc says so instead of going on with an empty path.
TEST(Tolvekc, RelativeNamesInARemovedFolderAreAnError) {
    Scene s;
    const fs::path gone = s.tmp / "gone";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"words.txt", "-o", (s.out / "w.tolvek").string()},
          std::vector<std::string>{(s.source).string(), "-o", "w.tolvek"},
          std::vector<std::string>{(s.source).string(), "--dated-name", "-d", "."},
          std::vector<std::string>{"--check", "words.txt"}}) {
        SCOPED_TRACE(Joined(args));
        fs::create_directory(gone);
        ChildOptions options;
        options.workingFolder = gone;
        options.stdoutFile = s.scratch / "out.txt";
        options.stderrFile = s.scratch / "err.txt";
        Child child(options, [&] {
            if (::rmdir(gone.c_str()) != 0) return 125;
            return ExecTolvekc(args)();
        });
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string err = ReadFile(options.stderrFile);
        EXPECT_NE(err.find("Не удалось найти полный путь (текущая папка недоступна)"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(NoSuchFileText()), std::string::npos) << err;
        EXPECT_TRUE(FolderNames(s.out).empty());
    }
}

// --dated-name without -d writes where the window does: into dictionaries/ beside the program
// when that folder exists, otherwise into $XDG_DATA_HOME/tolvek/dictionaries, created then.
TEST(Tolvekc, DatedNameFindsTheWindowsFolder) {
    Scene s;
    const fs::path program = s.tmp / "bin" / "tolvekc";
    fs::create_directory(s.tmp / "bin");
    fs::copy_file(TolvekcPath(), program);
    const fs::path data = s.tmp / "data";
    // The folder the file went to, with XDG_DATA_HOME set to `xdg`, in the folder out/. Each
    // run has a home of its own: two runs in one second would take the same name.
    int runs = 0;
    const auto run = [&](const std::string& xdg) {
        const fs::path home = s.tmp / ("home" + std::to_string(++runs));
        ChildOptions options;
        options.stdoutFile = s.scratch / "out.txt";
        options.stderrFile = s.scratch / "err.txt";
        options.workingFolder = s.out;
        Child child(options, [&] {
            ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            const std::string source = s.source.string();
            char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--dated-name"),
                            const_cast<char*>(source.c_str()), nullptr};
            ::execv(program.c_str(), argv);
            return 127;
        });
        EXPECT_EQ(child.Wait(), 0) << ReadFile(options.stderrFile);
        const std::string out = ReadFile(options.stdoutFile);
        const fs::path file = out.substr(0, out.find('\n'));
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        return file.parent_path();
    };
    // Only an absolute XDG_DATA_HOME counts: a relative one would put the dictionaries
    // wherever the program happens to be started.
    const auto byDefault = [&](int run) {
        return s.tmp / ("home" + std::to_string(run)) / ".local" / "share" / "tolvek" /
               "dictionaries";
    };
    EXPECT_EQ(run(data.string()), data / "tolvek" / "dictionaries");
    EXPECT_EQ(run("relative/data"), byDefault(2));
    EXPECT_EQ(run(""), byDefault(3));
    EXPECT_TRUE(FolderNames(s.out).empty()) << "a relative XDG_DATA_HOME was used";
    fs::create_directory(s.tmp / "bin" / "dictionaries");
    EXPECT_EQ(run(data.string()), s.tmp / "bin" / "dictionaries");
    EXPECT_EQ(FolderNames(s.tmp / "bin" / "dictionaries").size(), 1u);
}

// tolvekc compiling the scene's source into `output`, held by hold_at_close_preload where its
// file is written and not yet placed; the constructor returns once it is held (or has ended).
class HeldTolvekc {
  public:
    HeldTolvekc(const Scene& s, const fs::path& output)
        : hold_(MadeFolder(s.scratch / "hold")),
          options_(Options(s.scratch, hold_)),
          child_(options_, ExecTolvekc({s.source.string(), "-o", output.string()})) {
        while (child_.Running() && !Held())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool Held() const { return fs::exists(hold_ / "held"); }
    void Release() const { WriteFile(hold_ / "release", ""); }
    Child& Process() { return child_; }
    std::string Out() const { return ReadFile(options_.stdoutFile); }
    std::string Err() const { return ReadFile(options_.stderrFile); }

  private:
    static fs::path MadeFolder(const fs::path& folder) {
        fs::create_directories(folder);
        return folder;
    }
    static ChildOptions Options(const fs::path& scratch, const fs::path& hold) {
        ChildOptions options;
        options.stdoutFile = scratch / "out.txt";
        options.stderrFile = scratch / "err.txt";
        options.environment = {"LD_PRELOAD=" HOLD_AT_CLOSE_PRELOAD,
                               "TOLVEK_TEST_HOLD=" + hold.string(),
                               "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
        return options;
    }

    fs::path hold_;
    ChildOptions options_;
    Child child_;
};

// A file that takes the output's name while the compile runs is looked at again before the
// finished file is put in place: another file is refused as it would have been at the start.
// The compile is held where its file is written and not yet placed while the file appears.
TEST(Tolvekc, FileAppearingDuringTheCompileIsNotOverwritten) {
    Scene s;
    WriteFile(s.source, "cat\na cat\n-\n");
    const fs::path output = s.out / "words.tolvek";
    HeldTolvekc tolvekc(s, output);
    ASSERT_TRUE(tolvekc.Held()) << tolvekc.Err();
    WriteFile(output, "notes");
    tolvekc.Release();
    const int status = tolvekc.Process().Wait();
    const std::string err = tolvekc.Err();
    ASSERT_NE(err.find(logtext::kAllDone), std::string::npos) << "the compile ended first";
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find("--force"), std::string::npos) << err;
    EXPECT_EQ(tolvekc.Out(), "");
    EXPECT_EQ(ReadFile(output), "notes");
    EXPECT_EQ(FolderNames(s.out), std::set<std::string>{"words.tolvek"});
}

// An interrupt while the run cannot stop (held where its file is written and not yet placed):
// tolvekc waits for the run a while, then removes the unfinished file itself and ends as
// interrupted, the output's name untouched.
TEST(Tolvekc, InterruptOfARunThatDoesNotStopLeavesNoFile) {
    Scene s;
    WriteFile(s.source, "cat\na cat\n-\n");
    HeldTolvekc tolvekc(s, s.out / "words.tolvek");
    ASSERT_TRUE(tolvekc.Held()) << tolvekc.Err();
    ASSERT_FALSE(FolderNames(s.out).empty()) << "the unfinished file is there while held";
    tolvekc.Process().Kill(SIGINT);
    const int status = tolvekc.Process().Wait();  // the run never lets go: tolvekc gives up on it
    const std::string err = tolvekc.Err();
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 130) << err;
    EXPECT_NE(err.find("незаконченный файл удалён"), std::string::npos) << err;
    EXPECT_EQ(err.find(logtext::kAllDone), std::string::npos) << err;
    EXPECT_TRUE(FolderNames(s.out).empty());
}

TEST(Tolvekc, InfoAndLookupReadADictionaryBack) {
    Scene s;
    WriteFile(s.source, "\"кошка\"\nдомашнее \"животное\"\n-\nКош\"ка\nвторое\n-\ncat\na cat\n-\n");
    const fs::path file = s.out / "words.tolvek";
    ASSERT_EQ(s.Run({s.source.string(), "--full-name", "Кошки"}).exitCode, 0);

    const ChildResult info = s.Run({"--info", file.string()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    for (const char* line :
         {"  full_caption: Кошки\n", "  words_amount: 3\n", "  compiler_version: 2.00\n",
          "Слов: 3\n", "Определений: 3\n", "Файлов мультимедиа: нет", "Проверка целостности: ok\n"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;

    struct Case {
        const char* word;
        int exitCode;
        const char* out;
    };
    for (const Case c : {Case{"КОШКА", 0, "домашнее &quot;животное&quot;\nвторое\n"},
                         Case{"ко\"шка", 0, "домашнее &quot;животное&quot;\nвторое\n"},
                         Case{"Cat", 0, "a cat\n"}, Case{"dog", 1, ""}}) {
        const ChildResult r = s.Run({"--lookup", file.string(), c.word});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.word << r.err;
        EXPECT_EQ(r.out, c.out) << c.word;
    }

    // Not a dictionary, an unfinished one (no properties row) and a missing file.
    WriteFile(s.out / "text.tolvek", "not a database, but long enough to be looked at as one");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((s.out / "unfinished.tolvek").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE words (word TEXT); CREATE TABLE descriptions "
                               "(description TEXT);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Words and definitions pair by row number: a dictionary that lost a definition is unsound.
    fs::copy_file(file, s.out / "unpaired.tolvek");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((s.out / "unpaired.tolvek").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, "DELETE FROM descriptions WHERE rowid = 3", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    for (const char* name :
         {"text.tolvek", "unfinished.tolvek", "none.tolvek", "unpaired.tolvek"}) {
        const ChildResult r = s.Run({"--info", (s.out / name).string()});
        EXPECT_EQ(r.exitCode, 1) << name;
    }
    EXPECT_FALSE(fs::exists(s.out / "none.tolvek")) << "reading back created a file";
}

// A crafted dictionary's escape sequences would command the terminal: they are shown by their
// codes, as every other text from a file is; the lines stay lines.
TEST(Tolvekc, InfoAndLookupShowControlCharactersByTheirCodes) {
    Scene s;
    WriteFile(s.source, "cat\na cat\n-\n");
    const fs::path file = s.out / "words.tolvek";
    ASSERT_EQ(s.Run({s.source.string()}).exitCode, 0);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "UPDATE properties SET full_caption = 'x' || char(27) || ']0;T' || "
                               "char(7) || char(13) || char(10) || 'y' || char(155) || 'z'; "
                               "UPDATE descriptions SET description = 'a' || char(27) || '[2J' || "
                               "char(10) || 'b' || char(9) || char(13) || 'c' || char(13) || "
                               "char(10) || 'd'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const ChildResult info = s.Run({"--info", file.string()});
    EXPECT_NE(info.out.find("  full_caption: x\\x1B]0;T\\x07\ny\\u009Bz\n"), std::string::npos)
        << info.out;
    const ChildResult lookup = s.Run({"--lookup", file.string(), "cat"});
    EXPECT_EQ(lookup.exitCode, 0) << lookup.err;
    EXPECT_EQ(lookup.out, "a\\x1B[2J\nb\\x09\\x0Dc\nd\n");
}

TEST(Tolvekc, UsageErrorsInRussianWithStatus2) {
    Scene s;
    const std::string src = s.source.string();
    const std::string notUtf8About = (s.tmp / "about-1251.txt").string();
    WriteFile(notUtf8About, "первая строка\n\xEA\xEE\xF2\n");
    struct Case {
        std::vector<std::string> args;
        std::string errContains;
    };
    const std::vector<Case> cases = {
        {{}, "не указан исходный файл"},
        {{"--bogus", src}, "неизвестный параметр --bogus"},
        {{src, "other.txt"}, "лишние аргументы: other.txt"},
        {{src, "--author"}, "параметру --author нужно значение"},
        {{"--lookup", "x.tolvek"}, "параметру --lookup нужны значения"},
        {{"-e", "koi8", src}, "неизвестная кодировка koi8"},
        {{"-e", "12345", src},
         "неизвестная кодировка 12345: utf-8, ansi или кодовая страница, например windows-1251"},
        {{"--diagnostics=xml", src}, "неизвестный формат находок xml: log, gnu или json"},
        {{"--diagnostics", "gnu", "--info", "x"}, "--diagnostics не сочетается с --info"},
        {{"-o", "x", "-d", "y", src}, "-o не сочетается с -d"},
        {{"-o", "x", "--dated-name", src}, "-o не сочетается с --dated-name"},
        // A dated name is always new: there is nothing for --force to replace.
        {{"--force", "--dated-name", src}, "--force не сочетается с --dated-name"},
        {{"--dated-name", "-f", "-d", "y", src}, "--force не сочетается с --dated-name"},
        {{"--about", "a", "--about-file", "b", src}, "--about и --about-file не сочетаются"},
        {{"--info", "x", "-m"}, "не сочетается с --info"},
        {{"--info", "x", src}, "лишний аргумент"},
        {{"--info", "x", "--version"}, "не сочетаются"},
        {{"--export", "x.tolvek"}, "для --export нужен -o ФАЙЛ.txt"},
        {{"--export", "x.tolvek", "-o", "y.txt", "-m"}, "--multimedia не сочетается с --export"},
        {{"--export", "x.tolvek", "-o", "y.txt", src}, "лишний аргумент"},
        {{"--export", "x.tolvek", "-o", "y.properties"},
         "файл -o для --export не может иметь расширение .properties"},
        {{"--properties", "p", "--info", "x"}, "--properties не сочетается с --info"},
        // Media folders mean something only where media are looked for.
        {{"--media-dir", ".", src}, "--media-dir действует только с -m"},
        {{"-m", "--media-dir", "no-such-folder", src}, "--media-dir: папки нет: no-such-folder"},
        // A property text that is not UTF-8 would be stored as U+FFFD.
        {{"--author", "a\xC3(b", src}, "текст параметра --author не в кодировке UTF-8"},
        {{src, "--about", "x\xE2\x82"}, "текст параметра --about не в кодировке UTF-8"},
        {{"--compiled-by", "\xCF\xE5\xF2\xFF", src},
         "текст параметра --compiled-by не в кодировке UTF-8"},
        {{"--about-file", notUtf8About, src},
         "файл параметра --about-file \"" + notUtf8About + "\" не в кодировке UTF-8 (строка 2)"},
    };
    for (const auto& c : cases) {
        const ChildResult r = s.Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.errContains << "\n" << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Справка: tolvekc --help"), std::string::npos) << r.err;
        EXPECT_TRUE(FolderNames(s.out).empty());
    }
}

// The help describes the system it runs on: here the locale's variables, the signals with
// every status they end with, and the XDG folder; none of Windows' words.
TEST(Tolvekc, HelpDescribesLinux) {
    Scene s;
    const ChildResult help = s.Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text :
         {"\n  129       прервано: SIGHUP", "\n  130       прервано: SIGINT (Ctrl-C)",
          "\n  141       прервано: SIGPIPE", "\n  143       прервано: SIGTERM"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    // The help breaks its paragraphs to its width: a phrase may span two lines.
    for (const char* text :
         {"ANSI языка из LC_ALL, LC_CTYPE или LANG", "$XDG_DATA_HOME/tolvek/dictionaries"})
        EXPECT_NE(Flowed(help.out).find(text), std::string::npos) << text << "\n" << help.out;
    for (const char* windows :
         {"LOCALAPPDATA", "Ctrl-Break", "консоль", "ANSI системы", "\\tolvek"})
        EXPECT_EQ(help.out.find(windows), std::string::npos) << windows;
}

TEST(Tolvekc, HelpAndVersion) {
    Scene s;
    const ChildResult help = s.Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text :
         {"Использование:", "Исходный файл:", "Файл словаря:", "Код возврата:", "--dated-name",
          "--lookup ФАЙЛ.tolvek СЛОВО", "\n  tolvekc --check [параметры] ИСТОЧНИК  ",
          "\n  tolvekc --export ФАЙЛ.tolvek -o ФАЙЛ  ", "--properties ФАЙЛ"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    for (const char* english : {"Usage", "Options", "REQUIRED", "Positionals", "TEXT"})
        EXPECT_EQ(help.out.find(english), std::string::npos) << english;
    // An 80-column console shows every line whole.
    EXPECT_EQ(LinesWiderThan(help.out, 80), "");
    // Every format of the table, by its --from name, and each of its files' endings.
    const std::string flowed = Flowed(help.out);
    for (const FormatRow& row : Formats()) {
        EXPECT_NE(flowed.find(std::string(row.name)), std::string::npos) << row.name;
        for (const FilePart& part : row.files)
            for (const std::string_view ending : part.endings)
                EXPECT_NE(flowed.find(std::string(ending)), std::string::npos) << ending;
    }
    // The option only bench/run.sh uses stays hidden, and no group goes without a name.
    for (const char* hidden : {"--no-source-check", "\n:\n"})
        EXPECT_EQ(help.out.find(hidden), std::string::npos) << hidden;

    const ChildResult version = s.Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("tolvekc 2.00\n")) << version.out;
    EXPECT_NE(version.out.find("\nSQLite 3."), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("\nICU "), std::string::npos) << version.out;
}

// tolvekc's result for `args`, run in `dir` with the environment settings `env`.
ChildResult RunIn(const TempDir& dir, const std::vector<std::string>& args,
                  std::vector<std::string> env = {}) {
    ChildOptions options;
    options.workingFolder = dir.path();
    options.environment = std::move(env);
    return RunTolvekc(args, dir.path(), options);
}

TEST(Tolvekc, CheckPrintsEachFindingAtItsLineAndASummary) {
    TempDir dir;
    std::string shifted;
    for (int i = 1; i <= 6; ++i)
        shifted += "w" + std::to_string(i) + "\n" + (i == 3 ? "" : "d\n") + "-\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        int status;
        std::string out;  // SOURCE stands for the path
    };
    const std::vector<Case> cases = {
        {"a correct source",
         "w\nd\n-\nw\ne\n-\nv\nf\n-\nx\ng\n-\n",
         {},
         0,
         "Записей: 4, строк: 12.\nРазделитель: \"-\".\nКодировка: UTF-8.\n"
         "Повторяющихся слов: 1 (омонимы — не ошибка), например: \"W\".\nНичего не найдено.\n"},
        {"a lost line",
         shifted,
         {},
         1,
         "SOURCE:7: предупреждение: записи, скорее всего, сдвинуты, начиная с записи в линии 7: "
         "её третьей строкой в линии 9 ожидался разделитель \"-\", а стоит \"w4\". Не в своих "
         "строках записей: 4. Здесь или чуть выше потеряна или добавлена строка.\n"
         "Записей: 6, строк: 17.\nРазделитель: \"-\".\nКодировка: UTF-8.\n"
         "Повторяющихся слов: 2 (омонимы — не ошибка), например: \"D\".\n"
         "Предупреждений: 1.\n"},
        {"windows-1251 as UTF-8, ANSI named by the locale",
         "\xEA\xEE\xF2\nd\n",
         {},
         1,
         "SOURCE:1: предупреждение: строка не в кодировке UTF-8 в линии 1, байт 1: "
         "\"\\xEA\\xEE\\xF2\"; в кодировке windows-1251 это место читается так: \"кот\".\n"
         "SOURCE:1: примечание: строк не в кодировке UTF-8: 1 из 1 строк с не-ASCII символами, "
         "первая в линии 1. Файл, скорее всего, в кодировке ANSI: выберите её вместо UTF-8.\n"
         "Записей: 1, строк: 2.\nРазделитель: общего нет (третьи строки разные или записей "
         "мало).\nКодировка: UTF-8.\nПредупреждений: 1.\n"},
        {"the same as ANSI",
         "\xEA\xEE\xF2\nd\n",
         {"-e", "ansi"},
         0,
         "Записей: 1, строк: 2.\nРазделитель: общего нет (третьи строки разные или записей "
         "мало).\nКодировка: ANSI, windows-1251 (по LC_ALL=ru_RU.UTF-8).\nНичего не найдено.\n"},
        {"KOI8-R named by -e",
         "\xCB\xCF\xD4\nd\n",
         {"-e", "koi8-r"},
         0,
         "Записей: 1, строк: 2.\nРазделитель: общего нет (третьи строки разные или записей "
         "мало).\nКодировка: koi8-r (задана явно).\nНичего не найдено.\n"},
        {"UTF-8 read as a named code page",
         "кот\nd\n",
         {"-e", "cp866"},
         1,
         "SOURCE:1: предупреждение: выбрана кодировка cp866, но файл, похоже, в UTF-8: строк с "
         "не-ASCII символами в UTF-8 1, первая в линии 1: \"кот\". Выберите UTF-8.\n"
         "Записей: 1, строк: 2.\nРазделитель: общего нет (третьи строки разные или записей "
         "мало).\nКодировка: cp866 (задана явно).\nПредупреждений: 1.\n"},
        {"a UTF-8 mark is a note",
         "\xEF\xBB\xBFw\nd\n",
         {},
         0,
         "SOURCE:1: примечание: файл начинается с метки порядка байтов UTF-8 (BOM) в линии 1: "
         "метка не входит в первое слово.\nЗаписей: 1, строк: 2.\nРазделитель: общего нет "
         "(третьи строки разные или записей мало).\nКодировка: UTF-8 (по метке порядка "
         "байтов).\nНичего не найдено.\n"},
        {"media references, only with -m",
         "w\n<5></5> and <5>a.wav\n",
         {"-m"},
         1,
         "SOURCE:2: предупреждение: ссылка на мультимедиа без имени файла в линии 2: "
         "\"<5></5> and <5>a.wav\".\nSOURCE:2: предупреждение: ссылка на мультимедиа без "
         "закрывающего </5> в линии 2: \"<5>a.wav\".\nЗаписей: 1, строк: 2.\nРазделитель: "
         "общего нет (третьи строки разные или записей мало).\nКодировка: UTF-8.\n"
         "Предупреждений: 2.\n"},
    };
    for (const auto& c : cases) {
        const auto source = (dir / "src.txt").string();
        WriteFile(source, c.bytes);
        auto args = c.options;
        args.push_back("--check");
        args.push_back(source);
        const auto r = RunIn(dir, args, {"LC_ALL=ru_RU.UTF-8"});
        EXPECT_EQ(r.exitCode, c.status) << c.name << "\n" << r.out << r.err;
        std::string expected = c.out;
        for (std::size_t at; (at = expected.find("SOURCE")) != std::string::npos;)
            expected.replace(at, 6, source);
        EXPECT_EQ(r.out, expected) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
    // Nothing is written, and an unreadable source is an error.
    EXPECT_EQ(std::filesystem::exists(dir / "dictionaries"), false);
    const auto missing = RunIn(dir, {"--check", (dir / "none.txt").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, (dir / "none.txt").string() +
                               ": ошибка: Не удалось открыть исходный файл: No such file or "
                               "directory\n");
}

// -e names the source's code page as people know it: by name, by its Windows number, or
// "ansi" for the locale's; the log says which one decoded the source.
TEST(Tolvekc, EncodingByNameOrNumber) {
    TempDir dir;
    const std::string cp1251 = "\xEA\xEE\xF2\nd\n-\n";
    const std::string named1251 = "Кодировка: windows-1251 (задана явно).";
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"cp1251", cp1251, named1251},
        {"windows-1251", cp1251, named1251},
        {"1251", cp1251, named1251},
        {"KOI8-R", "\xCB\xCF\xD4\nd\n-\n", "Кодировка: koi8-r (задана явно)."},
        {"cp866", "\xAA\xAE\xE2\nd\n-\n", "Кодировка: cp866 (задана явно)."},
        {"iso-8859-5", "\xDA\xDE\xE2\nd\n-\n", "Кодировка: iso-8859-5 (задана явно)."},
        {"ansi", cp1251, "Кодировка ANSI: windows-1251 (по LC_ALL=ru_RU.UTF-8)."},
        {"UTF8", "кот\nd\n-\n", ""},
    };
    for (const auto& [name, bytes, logged] : cases) {
        SCOPED_TRACE(name);
        WriteFile(dir / "src.txt", bytes);
        const auto out = dir / (std::string(name) + ".tolvek");
        const auto r = RunIn(dir, {"-e", name, "-o", out.string(), (dir / "src.txt").string()},
                             {"LC_ALL=ru_RU.UTF-8"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Query(out, "SELECT word FROM words"), (Rows{{"КОТ"}}));
        if (logged.empty())
            EXPECT_EQ(r.err.find("Кодировка"), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find("\n" + logged + "\n"), std::string::npos) << r.err;
    }
}

// The end of the log says how the compile went: after "Всё готово." the number of warnings,
// if any (those of a kind beyond the ten logged included, and media files not found); under
// --strict a warning or a missing media file fails the compile as an error does, whichever
// way the file is written, and the last entry says why. The file is then not left anywhere.
TEST(Tolvekc, StrictMakesAWarningFail) {
    TempDir dir;
    WriteFile(dir / "clean.txt", "w\nd\n-\n");
    WriteFile(dir / "warned.txt", "w\n\n-\n");
    WriteFile(dir / "media.txt", "w\nd <5>none.wav</5>\n-\n");
    std::string notUtf8;
    for (int i = 1; i <= 12; ++i)
        notUtf8 += "w" + std::to_string(i) + "\n\xEA\xEE\xF2\n-\n";
    WriteFile(dir / "not-utf8.txt", notUtf8);
    const std::string rule(47, '-');
    const auto failure = [&](const std::string& count) {
        return "\n" + rule + "\nФайл словаря не записан: " + count +
               ", а с --strict предупреждение считается ошибкой.\n" + rule + "\n\n";
    };
    // In place of "Всё готово.": the compile is no success.
    const auto refused = [&](const std::string& count) { return failure(count); };
    struct Case {
        const char* source;
        std::vector<std::string> options;
        int status;
        std::string errEnd;
    };
    const std::vector<Case> cases = {
        {"clean.txt", {"--strict"}, 0, "\nВсё готово.\n"},
        {"warned.txt", {}, 0, "\nВсё готово.\nПредупреждений: 1.\n"},
        {"warned.txt", {"--strict"}, 1, refused("предупреждений: 1")},
        {"warned.txt", {"--strict", "--dated-name"}, 1, refused("предупреждений: 1")},
        {"warned.txt", {"--strict", "-q"}, 1, "!\n" + rule + "\n\n" + failure("предупреждений: 1")},
        {"not-utf8.txt", {}, 0, "\nВсё готово.\nПредупреждений: 12.\n"},
        {"media.txt",
         {"-m"},
         0,
         "\nВсё готово.\nПредупреждений: 1 (из них ненайденных файлов мультимедиа: 1).\n"},
        {"media.txt",
         {"-m", "--strict"},
         1,
         refused("предупреждений: 1 (из них ненайденных файлов мультимедиа: 1)")},
        {"media.txt",
         {"-m", "--strict", "--dated-name"},
         1,
         refused("предупреждений: 1 (из них ненайденных файлов мультимедиа: 1)")},
        {"media.txt", {"--strict"}, 0, "\nВсё готово.\n"},  // no media pass, nothing missing
    };
    int run = 0;
    for (const Case& c : cases) {
        const std::string name = c.source + (" " + Joined(c.options));
        SCOPED_TRACE(name);
        const fs::path folder = dir / ("out" + std::to_string(++run));
        fs::create_directory(folder);
        const bool dated =
            std::find(c.options.begin(), c.options.end(), "--dated-name") != c.options.end();
        std::vector<std::string> args = c.options;
        if (dated) {
            args.insert(args.end(), {"-d", folder.string()});
        } else {
            args.insert(args.end(), {"-o", (folder / "out.tolvek").string()});
        }
        args.push_back((dir / c.source).string());
        const auto r = RunIn(dir, args, {"LC_ALL=ru_RU.UTF-8"});
        EXPECT_EQ(r.exitCode, c.status) << r.err;
        EXPECT_TRUE(r.err.ends_with(c.errEnd)) << r.err;
        EXPECT_EQ(r.err.find("Всё готово."),
                  c.status == 0 ? r.err.rfind("Всё готово.") : std::string::npos)
            << r.err;
        // A strict failure leaves the output name as it was, as an error does.
        const auto names = FolderNames(folder);
        EXPECT_EQ(names.size(), c.status == 0 ? 1u : 0u);
        EXPECT_EQ(r.out, c.status == 0 ? Line(folder / *names.begin()) : "");
    }
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

TEST(Tolvekc, OtherFormatsFromCheckAndConvert) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"one", "first"}, {"two", "second"}};
    files.ifoExtra = "sametypesequence=m\nbookname=Book\n";
    const fs::path ifo = test::WriteStarDict(dir.path(), "d", files);

    ChildResult r = RunIn(dir, {"--from", "pdf", ifo.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "tolvekc: неизвестный формат pdf: three-line, tab, stardict, dictd, dsl, xdxf, mdx, "
              "bgl, gls, slob или lsd\n"
              "Справка: tolvekc --help\n");

    r = RunIn(dir, {"--check", ifo.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Формат: StarDict.\nЗаписей: 2.\nНичего не найдено.\n");

    r = RunIn(dir, {"--convert", "d.ifo", "-o", "d.txt", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "d.txt"), "one\nfirst\n-\ntwo\nsecond\n-\n");
    r = RunIn(dir, {"--convert", "d.ifo"});
    EXPECT_EQ(r.exitCode, 2);

    // Named outright, the .ifo is read as three lines.
    r = RunIn(dir, {"--from", "three-line", "d.ifo", "-o", "t.tolvek", "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Query(dir / "t.tolvek", "SELECT word FROM words LIMIT 1"),
              (Rows{{"STARDICT'S DICT IFO FILE"}}));

    // A truncated index: the check says what and where, the compile leaves no file.
    const std::string idx = test::ReadFile(dir / "d.idx");
    WriteFile(dir / "d.idx", idx.substr(0, idx.size() - 2));
    r = RunIn(dir, {"--check", "d.ifo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "d.ifo: ошибка: Ошибка в исходном словаре \"" + (dir / "d.idx").string() +
                         "\", байт 12: индекс обрывается: у последней записи нет смещения и "
                         "длины статьи.\n");
    r = RunIn(dir, {"d.ifo", "-o", "bad.tolvek", "-q"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir / "bad.tolvek"));
}

// A StarDict whose files are all named in capitals, as the user names them.
TEST(Tolvekc, CompilesADictionaryWhoseFilesAreNamedInCapitals) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"one", "first"}, {"two", "second"}};
    files.ifoExtra = "sametypesequence=m\n";
    test::WriteStarDict(dir.path(), "q", files);
    for (const auto& [from, to] :
         {std::pair{"q.ifo", "Q.IFO"}, std::pair{"q.idx", "Q.IDX"}, std::pair{"q.dict", "Q.DICT"}})
        fs::rename(dir / from, dir / to);
    const ChildResult r = RunIn(dir, {"Q.IFO", "-o", "q.tolvek", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Query(dir / "q.tolvek", "SELECT word FROM words ORDER BY rowid"),
              (Rows{{"ONE"}, {"TWO"}}));
}

// A compiled dictionary given where a source goes: every command refuses it, says to use
// --export, and writes nothing.
TEST(Tolvekc, ACompiledDictionaryAsTheSourceIsRefused) {
    TempDir dir;
    WriteFile(dir / "words.txt", "cat\nкот\n-\n");
    ASSERT_EQ(RunIn(dir, {"words.txt", "-o", "d.tolvek", "-q"}).exitCode, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"d.tolvek", "-o", "again.tolvek"},
        {"--from", "three-line", "d.tolvek", "-o", "again.tolvek"},
        {"--check", "d.tolvek"},
        {"--convert", "d.tolvek", "-o", "again.txt"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const ChildResult r = RunIn(dir, command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE((r.out + r.err).find("tolvekc --export"), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.err.find("Всё готово."), std::string::npos) << r.err;
        EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"d.tolvek", "words.txt"}));
    }
}

// The check reads DSL and XDXF as the compile does: a card the format's compiler would skip is
// an error at its line that fails the check, malformed XML an error with its line.
TEST(Tolvekc, CheckReadsDslAndXdxf) {
    TempDir dir;
    WriteFile(
        dir / "d.dsl",
        "#NAME \"T\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n\n\tstray\n\n"
        "cat\n\tкот\n");
    ChildResult r = RunIn(dir, {"--check", "d.dsl"});
    // A notice is a finding like any other: its line, and the status that something was found.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out,
              "d.dsl:5:1: ошибка: строка с отступом «stray» не следует ни за каким "
              "заголовком: карточка без заголовка.\nФормат: DSL.\nЗаписей: 1.\n"
              "Ошибок: 1.\n");

    WriteFile(dir / "d.xml", "<xdxf>\n<ar><k>a</k>b</ar>\n</xdxf>\n");
    r = RunIn(dir, {"--check", "d.xml"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Формат: XDXF.\nЗаписей: 1.\nНичего не найдено.\n");
    WriteFile(dir / "bad.xml", "<xdxf>\n<ar><k>a</k>b</i></ar>\n</xdxf>\n");
    r = RunIn(dir, {"--check", "bad.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("bad.xml: ошибка: Ошибка в исходном словаре \"" +
                         (dir / "bad.xml").string() + "\", строка 2, байт "),
              std::string::npos)
        << r.out;
}

// A card's markup mistakes are the check's findings at their line and column, an error where the
// format's compiler refuses the card, a warning where it only warns; the card is still read.
TEST(Tolvekc, CheckTellsDslMarkupMistakes) {
    TempDir dir;
    WriteFile(dir / "d.dsl",
              "#NAME \"T\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "cat\n\t[b]кот[/i] [c Red]x[/c]\n\tend\\\n");
    const ChildResult r = RunIn(dir, {"--check", "d.dsl"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out,
              "d.dsl:5:2: ошибка: тег «[b]» не закрыт до конца карточки.\n"
              "d.dsl:5:8: ошибка: закрывающий тег «[/i]» без открывающего.\n"
              "d.dsl:5:13: ошибка: неизвестное имя цвета «Red»: цвета DSL называются "
              "по-английски строчными буквами, как в HTML.\n"
              "d.dsl:6:5: предупреждение: символ «\\» в конце строки не имеет силы и пропущен.\n"
              "Формат: DSL.\nЗаписей: 1.\nПредупреждений: 1.\nОшибок: 3.\n");
}

// --check -m of a DSL dictionary looks its media up where the compile would: each one found
// nowhere is told with every place looked in, one outside the dictionary as never read.
TEST(Tolvekc, CheckWithMediaOfADslDictionary) {
    TempDir dir;
    fs::create_directories(dir / "d.dsl.files");
    // Two headwords share the card's body: its media are told once.
    WriteFile(dir / "d.dsl",
              "#NAME \"T\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "cat\nkitty\n\t[s]a.wav[/s] [s]b.wav[/s] [s]gone.wav[/s] [s]../x.wav[/s]\n");
    WriteFile(dir / "a.wav", "A");
    WriteFile(dir / "d.dsl.files.zip", test::Zip({{"b.wav", "B"}}));
    const ChildResult r = RunIn(dir, {"--check", "-m", "d.dsl"});
    // Each is a finding like the others, and the check fails on them.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "d.dsl: предупреждение: файл не существует: gone.wav (искали \"" +
                  (dir / "gone.wav").string() + "\", \"" +
                  (dir / "d.dsl.files" / "gone.wav").string() + "\", \"" +
                  (dir / "d.dsl.files.zip" / "gone.wav").string() +
                  "\").\n"
                  "d.dsl: предупреждение: файл мультимедиа \"../x.wav\" вне папки словаря: не "
                  "сохранён.\n"
                  "Формат: DSL.\nЗаписей: 2.\nПредупреждений: 2.\n")
        << r.err;
}

// --check -m looks a DSL card's sounds up in the Lingvo sound archives beside it too: a sound in
// none is told with every archive looked in, an archive that does not open with why.
TEST(Tolvekc, CheckWithMediaLooksInTheSoundArchives) {
    TempDir dir;
    WriteFile(dir / "d.dsl",
              "#NAME \"T\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "cat\n\t[s]a.wav[/s] [s]gone.wav[/s]\n");
    WriteFile(dir / "a.lsa", test::Lsa({{"a.wav", 100}}).bytes);
    WriteFile(dir / "b.lsa", "not an archive");
    const ChildResult r = RunIn(dir, {"--check", "-m", "d.dsl"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "d.dsl: предупреждение: файл не существует: gone.wav (искали \"" +
                         (dir / "gone.wav").string() + "\", \"" +
                         (dir / "d.dsl.files" / "gone.wav").string() + "\", \"" +
                         (dir / "d.dsl.files.zip" / "gone.wav").string() + "\", \"" +
                         (dir / "a.lsa" / "gone.wav").string() + "\", \"" +
                         (dir / "b.lsa" / "gone.wav").string() + "\"); не удалось прочитать \"" +
                         (dir / "b.lsa").string() +
                         "\": это не звуковой архив LSA: в начале нет «L9SA».\n"
                         "Формат: DSL.\nЗаписей: 1.\nПредупреждений: 1.\n")
        << r.err;
}

// --media-dir adds folders after the dictionary's own places: files and sound archives there are
// the dictionary's media, and --check -m names them among the places looked in.
TEST(Tolvekc, MediaDirIsLookedInAfterTheDictionarysOwnPlaces) {
    TempDir dir;
    fs::create_directories(dir / "dict");
    fs::create_directories(dir / "sounds");
    WriteFile(dir / "dict" / "d.dsl",
              "#NAME \"T\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "cat\n\t[s]a.wav[/s] [s]b.wav[/s] [s]c.wav[/s] [s]gone.wav[/s]\n");
    WriteFile(dir / "dict" / "a.wav", "own");
    WriteFile(dir / "sounds" / "a.wav", "apart");
    WriteFile(dir / "sounds" / "b.wav", "B");
    WriteFile(dir / "sounds" / "s.lsa", test::Lsa({{"c.wav", 100}}).bytes);
    const ChildResult check = RunIn(dir, {"--check", "-m", "--media-dir", "sounds", "dict/d.dsl"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "dict/d.dsl: предупреждение: файл не существует: gone.wav (искали \"" +
                             (dir / "dict" / "gone.wav").string() + "\", \"" +
                             (dir / "dict" / "d.dsl.files" / "gone.wav").string() + "\", \"" +
                             (dir / "sounds" / "gone.wav").string() + "\", \"" +
                             (dir / "dict" / "d.dsl.files.zip" / "gone.wav").string() + "\", \"" +
                             (dir / "sounds" / "s.lsa" / "gone.wav").string() +
                             "\").\nФормат: DSL.\nЗаписей: 1.\nПредупреждений: 1.\n")
        << check.err;

    const ChildResult compile =
        RunIn(dir, {"-m", "--media-dir", "sounds", "dict/d.dsl", "-o", "d.tolvek"});
    ASSERT_EQ(compile.exitCode, 0) << compile.out << compile.err;
    // The dictionary's own file wins over one of the same name apart from it.
    EXPECT_EQ(Query(dir / "d.tolvek",
                    "SELECT internal_name || '=' || length(mm_content) FROM multimedia "
                    "ORDER BY internal_name"),
              // 100 mono 16-bit frames after the 44 bytes of the WAV header.
              (Rows{{"a.wav=3"}, {"b.wav=1"}, {"c.wav=244"}}));
}

}  // namespace
}  // namespace tolvek
