// tolvekc end to end: the real binary on real files in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace tolvek {
namespace {

using test::Rows;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

Result RunTolvekc(const test::TempDir& dir, std::vector<std::string> args,
                  std::vector<std::string> env = {}) {
    args.insert(args.begin(), TOLVEKC_PATH);
    const auto outPath = dir / "stdout.txt";
    const auto errPath = dir / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = test::ReadFile(outPath);
    r.err = test::ReadFile(errPath);
    return r;
}

TEST(Tolvekc, CompilesTheExampleIntoAFolder) {
    test::TempDir dir;
    const auto r = RunTolvekc(dir, {EXAMPLES_DIR "/animals.txt", "-d", dir.path().string(),
                                    "--author", "A \"B\"; DROP", "--full-name", "Животные"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    const std::filesystem::path file = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(file.parent_path(), dir.path());
    EXPECT_EQ(file.extension(), ".tolvek");
    EXPECT_EQ(file.stem().string().size(), 14u);
    EXPECT_EQ(test::Query(file, "SELECT word FROM words"),
              (Rows{{"CAT"}, {"КОШКА"}, {"DOG"}, {"СОБАКА"}}));
    EXPECT_EQ(test::Query(file,
                          "SELECT author_name, full_caption, short_caption, words_amount "
                          "FROM properties"),
              (Rows{{"A \"B\"; DROP", "Животные", "", "4"}}));
    // The log as the window shows it, with the terminal's line ends.
    EXPECT_EQ(r.err, "добавляем слова и их индексы.\nдобавляем определения слов.\nВсё готово.\n");
}

TEST(Tolvekc, ExactOutputAboutFileAndAnsi) {
    test::TempDir dir;
    test::WriteFile(dir / "src.txt", "\xEA\xEE\xF2\n\n-\n");
    test::WriteFile(dir / "about.txt", "say \"hi\"\r\nline 2\n");
    const auto out = (dir / "out.tolvek").string();
    const auto r = RunTolvekc(dir,
                              {"-e", "ansi", "--about-file", (dir / "about.txt").string(), "-o",
                               out, "-q", (dir / "src.txt").string()},
                              {"LC_ALL=ru_RU.UTF-8"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out + "\n");
    EXPECT_EQ(r.err, "");  // quiet, although the entry drew a warning
    EXPECT_EQ(test::Query(out, "SELECT word FROM words"), (Rows{{"КОТ"}}));
    EXPECT_EQ(test::Query(out, "SELECT dictionary_about, who_made_it FROM properties"),
              (Rows{{"say &quot;hi&quot;\r\nline 2", ""}}));

    const std::string before = test::ReadFile(out);
    const auto again = RunTolvekc(dir, {"-o", out, (dir / "src.txt").string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("File exists"), std::string::npos) << again.err;
    EXPECT_EQ(test::ReadFile(out), before);
}

TEST(Tolvekc, FailuresAndWrongUsage) {
    test::TempDir dir;
    test::WriteFile(dir / "src.txt", "w\nd\n-\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* errContains;
    };
    const std::vector<Case> cases = {
        {"no source", {}, 2, "SOURCE"},
        {"bad encoding", {"-e", "koi8", (dir / "src.txt").string()}, 2, "koi8"},
        {"-o with -d", {"-o", "x", "-d", "y", (dir / "src.txt").string()}, 2, "excludes"},
        {"missing source",
         {"-d", dir.path().string(), (dir / "none.txt").string()},
         1,
         "Не удалось открыть исходный файл"},
        {"missing folder",
         {"-d", (dir / "none").string(), (dir / "src.txt").string()},
         1,
         "Ошибка 14: unable to open database file"},
    };
    for (const auto& c : cases) {
        const auto r = RunTolvekc(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << c.name << "\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

}  // namespace
}  // namespace tolvek
