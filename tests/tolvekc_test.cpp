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

TEST(Tolvekc, CheckPrintsEachFindingAtItsLineAndASummary) {
    test::TempDir dir;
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
         "SOURCE:1: предупреждение: строка не в кодировке UTF-8 в линии 1; в кодировке "
         "windows-1251 она читается так: \"кот\". Возможно, файл в кодировке ANSI.\n"
         "Записей: 1, строк: 2.\nРазделитель: общего нет (третьи строки разные или записей "
         "мало).\nКодировка: UTF-8.\nПредупреждений: 1.\n"},
        {"the same as ANSI",
         "\xEA\xEE\xF2\nd\n",
         {"-e", "ansi"},
         0,
         "Записей: 1, строк: 2.\nРазделитель: общего нет (третьи строки разные или записей "
         "мало).\nКодировка: ANSI, windows-1251 (по LC_ALL=ru_RU.UTF-8).\nНичего не найдено.\n"},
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
        test::WriteFile(source, c.bytes);
        auto args = c.options;
        args.push_back("--check");
        args.push_back(source);
        const auto r = RunTolvekc(dir, args, {"LC_ALL=ru_RU.UTF-8"});
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        std::string expected = c.out;
        for (std::size_t at; (at = expected.find("SOURCE")) != std::string::npos;)
            expected.replace(at, 6, source);
        EXPECT_EQ(r.out, expected) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
    // Nothing is written, and an unreadable source is an error.
    EXPECT_EQ(std::filesystem::exists(dir / "dictionaries"), false);
    const auto missing = RunTolvekc(dir, {"--check", (dir / "none.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, (dir / "none.txt").string() +
                               ": ошибка: Не удалось открыть исходный файл: No such file or "
                               "directory\n");
}

TEST(Tolvekc, StrictMakesAWarningFail) {
    test::TempDir dir;
    test::WriteFile(dir / "clean.txt", "w\nd\n-\n");
    test::WriteFile(dir / "warned.txt", "w\n\n-\n");
    struct Case {
        const char* source;
        bool strict;
        int status;
    };
    int run = 0;
    for (const Case& c :
         {Case{"clean.txt", true, 0}, Case{"warned.txt", false, 0}, Case{"warned.txt", true, 1}}) {
        const auto out = (dir / (std::to_string(++run) + ".tolvek")).string();
        std::vector<std::string> args = {"-o", out, "-q", (dir / c.source).string()};
        if (c.strict) args.push_back("--strict");
        const auto r = RunTolvekc(dir, args);
        EXPECT_EQ(r.status, c.status) << c.source << c.strict << "\n" << r.err;
        EXPECT_EQ(r.out, out + "\n") << "the file is written all the same";
    }
}

}  // namespace
}  // namespace tolvek
