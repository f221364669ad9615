#include "compile/compilation_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "test_support.h"

namespace tolvek {
namespace {

using test::Rows;
using U = UiUpdate;

const std::string kRule(47, '-');

std::string Framed(const std::string& text) {
    std::string framed("\r\n");
    framed.append(kRule).append("\r\n").append(text).append("\r\n").append(kRule).append("\r\n");
    return framed;
}
std::string WordWarning(const std::string& previous, int line) {
    return Framed("Внимание: пустая строка в слове после слова \"" + previous + "\" в линии " +
                  std::to_string(line) +
                  ". Словарь, скорее всего, будет скомпилирован неправильно!");
}
std::string DefinitionWarning(const std::string& word, int line) {
    return Framed("Внимание: пустая строка в определении слова \"" + word + "\" в линии " +
                  std::to_string(line) +
                  ". Словарь, скорее всего, будет скомпилирован неправильно!");
}

const LocalDateTime kStart{2012, 3, 5, 9, 7, 2, 0};

class CompilationRunTest : public testing::Test {
  protected:
    CompilationRunTest() { std::filesystem::create_directory(dictionaries()); }

    std::filesystem::path dictionaries() const { return dir_ / "dictionaries"; }
    std::filesystem::path file() const { return dictionaries() / "05032012090702.tolvek"; }

    RunOutcome Compile(const std::string& source, UiUpdateSink& sink,
                       SourceEncoding encoding = SourceEncoding::Utf8) {
        test::WriteFile(dir_ / "source.txt", source);
        request_.sourcePath = (dir_ / "source.txt").string();
        request_.encoding = encoding;
        CompilationRun run(sink, [] { return kStart; });
        return run.Run(request_, OutputTarget{dictionaries(), {}});
    }
    std::vector<U> Compile(const std::string& source) {
        test::RecordingSink sink;
        Compile(source, sink);
        return sink.updates;
    }

    test::TempDir dir_;
    CompileRequest request_;
};

// Calls `action` on the update for which `when` first holds, then passes every update on.
class HookSink : public test::RecordingSink {
  public:
    HookSink(std::function<bool(const U&)> when, std::function<void()> action)
        : when_(std::move(when)), action_(std::move(action)) {}
    void Send(U u) override {
        if (!done_ && when_(u)) {
            done_ = true;
            action_();
        }
        RecordingSink::Send(std::move(u));
    }

  private:
    std::function<bool(const U&)> when_;
    std::function<void()> action_;
    bool done_ = false;
};

bool IsLog(const U& u, std::string_view text) {
    return u.kind == U::Kind::Log && u.text == text;
}

void Exec(const std::filesystem::path& db, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

TEST_F(CompilationRunTest, UpdateSequencesForSmallSources) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<U> updates;
    };
    const std::vector<Case> cases = {
        {"empty",
         "",
         {U::Button(false), U::Log("добавляем слова и их индексы."),
          U::Log("добавляем определения слов."), U::Log("Всё готово."), U::Progress(0),
          U::Button(true)}},
        {"one entry",
         "w\nd\n-\n",
         {U::Button(false), U::Log("добавляем слова и их индексы."), U::Counter("1"),
          U::Log("добавляем определения слов."), U::Progress(0), U::Counter("1/1"),
          U::Log("Всё готово."), U::Progress(0), U::Button(true)}},
        {"three entries",
         "a\n1\n-\nb\n2\n-\nc\n3\n-\n",
         {U::Button(false), U::Log("добавляем слова и их индексы."), U::Counter("1"),
          U::Counter("2"), U::Counter("3"), U::Log("добавляем определения слов."), U::Progress(0),
          U::Counter("1/3"), U::Progress(33), U::Counter("2/3"), U::Progress(66), U::Counter("3/3"),
          U::Log("Всё готово."), U::Progress(0), U::Button(true)}},
        {"trailing line end begins an empty entry",
         "w\"x\nd\nx\n\n",
         {U::Button(false), U::Log("добавляем слова и их индексы."), U::Counter("1"),
          U::Log(WordWarning("wx", 4)), U::Counter("2"), U::Log("добавляем определения слов."),
          U::Progress(0), U::Counter("1/2"), U::Progress(50), U::Log(DefinitionWarning("", 5)),
          U::Counter("2/2"), U::Log("Всё готово."), U::Progress(0), U::Button(true)}},
        {"first word only quotes, definition empty",
         "\"\"\n\n",
         {U::Button(false), U::Log("добавляем слова и их индексы."), U::Log(WordWarning("", 1)),
          U::Counter("1"), U::Log("добавляем определения слов."), U::Progress(0),
          U::Log(DefinitionWarning("\"\"", 2)), U::Counter("1/1"), U::Log("Всё готово."),
          U::Progress(0), U::Button(true)}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file());
        EXPECT_EQ(Compile(c.source), c.updates) << c.name;
    }
}

TEST_F(CompilationRunTest, FourHundredEntriesSetEachPositionFourTimes) {
    std::string source;
    for (int i = 0; i < 400; ++i)
        source.append("w").append(std::to_string(i)).append("\nd\n-\n");
    std::vector<int> positions;
    for (const auto& u : Compile(source))
        if (u.kind == U::Kind::Progress) positions.push_back(u.value);
    ASSERT_EQ(positions.size(), 401u);  // 400 in the pass, then the reset
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(positions[i], i / 4) << i;
    EXPECT_EQ(positions.back(), 0);
    EXPECT_EQ(test::Query(file(), "SELECT count(*), min(word) FROM words"), (Rows{{"400", "W0"}}));
    EXPECT_EQ(test::Query(file(), "SELECT words_amount FROM properties"), (Rows{{"400"}}));
}

TEST_F(CompilationRunTest, WrittenFileHoldsEveryEntryInOrder) {
    request_.author = "автор";
    request_.about = "о &quot;словаре&quot;";
    test::RecordingSink sink;
    const auto outcome = Compile("кот\nлaсковый \"зверь\"\n-\n\n\n-\nёж\n\n", sink);
    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.errorLogged);
    EXPECT_EQ(outcome.file, file());
    EXPECT_EQ(test::Query(file(),
                          "SELECT w.rowid, word, description FROM words w "
                          "JOIN descriptions d ON d.rowid = w.rowid"),
              (Rows{{"1", "КОТ", "лaсковый &quot;зверь&quot;"}, {"2", "", ""}, {"3", "ЁЖ", ""}}));
    EXPECT_EQ(test::Query(file(),
                          "SELECT author_name, words_amount, dictionary_about, "
                          "contains_multimedia FROM properties"),
              (Rows{{"автор", "3", "о &quot;словаре&quot;", "0"}}));
}

TEST_F(CompilationRunTest, AnsiAndUtf8GiveTheSameFileForTheSameText) {
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    test::RecordingSink ansiSink;
    Compile("\xEA\xEE\xF2\n\n", ansiSink, SourceEncoding::Ansi);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(ansiSink.Logs()[2], DefinitionWarning("кот", 2));
    EXPECT_EQ(test::Query(file(), "SELECT word FROM words"), (Rows{{"КОТ"}}));
}

TEST_F(CompilationRunTest, RefusedWordLogsItsErrorBetweenWarningAndCaption) {
    HookSink sink([](const U& u) { return IsLog(u, "добавляем слова и их индексы."); },
                  [this] {
                      Exec(file(),
                           "CREATE TRIGGER refuse BEFORE INSERT ON words WHEN NEW.word = '' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
                  });
    const auto outcome = Compile("a\n1\n-\n\"\"\n2\n-\nc\n3\n-\n", sink);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.errorLogged);
    const std::vector<U> expectedStart = {U::Button(false),
                                          U::Log("добавляем слова и их индексы."),
                                          U::Counter("1"),
                                          U::Log(WordWarning("a", 4)),
                                          U::Log(Framed("Ошибка 19: refused")),
                                          U::Counter("2"),
                                          U::Counter("3")};
    ASSERT_GE(sink.updates.size(), expectedStart.size());
    EXPECT_EQ(std::vector<U>(sink.updates.begin(), sink.updates.begin() + 7), expectedStart);
    EXPECT_EQ(test::Query(file(), "SELECT word FROM words"), (Rows{{"A"}, {"C"}}));
}

TEST_F(CompilationRunTest, FailedCommitEndsWithErrorEntryAndButtonBack) {
    // Another connection reading the file keeps the words commit from getting its lock.
    sqlite3* reader = nullptr;
    HookSink sink([](const U& u) { return IsLog(u, "добавляем слова и их индексы."); },
                  [&] {
                      sqlite3_open(file().c_str(), &reader);
                      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM words;", nullptr, nullptr,
                                   nullptr);
                  });
    struct Releasing : UiUpdateSink {
        HookSink& inner;
        sqlite3*& reader;
        Releasing(HookSink& i, sqlite3*& r) : inner(i), reader(r) {}
        void Send(U u) override {
            if (u.kind == U::Kind::Log && u.text.find("Ошибка") != std::string::npos) {
                sqlite3_close(reader);
                reader = nullptr;
            }
            inner.Send(std::move(u));
        }
    } releasing(sink, reader);
    const auto outcome = Compile("a\n1\n-\nb\n2\n-\n", releasing);
    EXPECT_FALSE(outcome.completed);
    const auto logs = sink.Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1], Framed("Не удалось сохранить слова (COMMIT). Ошибка 5: database is locked"));
    EXPECT_EQ(sink.updates.back(), U::Button(true));
    // The words were rolled back; the file holds its schema and passes the integrity check.
    EXPECT_EQ(test::Query(file(), "SELECT count(*) FROM words"), (Rows{{"0"}}));
    EXPECT_EQ(test::Query(file(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-journal"));
}

TEST_F(CompilationRunTest, VanishedSourceEndsWithErrorEntryAndButtonBack) {
    HookSink sink([](const U& u) { return u.kind == U::Kind::Counter && u.text == "2"; },
                  [this] { std::filesystem::remove(dir_ / "source.txt"); });
    const auto outcome = Compile("a\n1\n-\nb\n2\n-\n", sink);
    EXPECT_FALSE(outcome.completed);
    const auto logs = sink.Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1], Framed("Не удалось заново открыть исходный файл \"" +
                              (dir_ / "source.txt").string() + "\": No such file or directory"));
    EXPECT_EQ(sink.updates.back(), U::Button(true));
    EXPECT_EQ(test::Query(file(), "SELECT word FROM words"), (Rows{{"A"}, {"B"}}));
}

TEST_F(CompilationRunTest, MissingSourceFolderOrSameSecondFileEndEarly) {
    // A source that cannot be opened.
    test::RecordingSink missing;
    request_.sourcePath = (dir_ / "none.txt").string();
    CompilationRun(missing, [] { return kStart; }).Run(request_, {dictionaries(), {}});
    EXPECT_EQ(missing.Logs().back(), Framed("Не удалось открыть исходный файл \"" +
                                            request_.sourcePath + "\": No such file or directory"));
    EXPECT_EQ(missing.updates.back(), U::Button(true));

    // A second compile within the same second meets the first one's file and leaves it alone.
    std::filesystem::remove(file());
    Compile("a\n1\n-\n");
    const std::string first = test::ReadFile(file());
    EXPECT_EQ(
        Compile("b\n2\n-\n"),
        (std::vector<U>{U::Button(false), U::Log(Framed("Ошибка 1: table words already exists")),
                        U::Button(true)}));
    EXPECT_EQ(test::ReadFile(file()), first);

    // Without the dictionaries folder nothing is made anywhere.
    std::filesystem::remove_all(dictionaries());
    EXPECT_EQ(
        Compile("a\n1\n-\n"),
        (std::vector<U>{U::Button(false), U::Log(Framed("Ошибка 14: unable to open database file")),
                        U::Button(true)}));
    EXPECT_FALSE(std::filesystem::exists(dictionaries()));
}

TEST_F(CompilationRunTest, ExactOutputRefusesAnExistingFile) {
    test::WriteFile(dir_ / "source.txt", "a\n1\n-\n");
    request_.sourcePath = (dir_ / "source.txt").string();
    test::WriteFile(dir_ / "out.tolvek", "keep me");
    test::RecordingSink sink;
    const auto outcome = CompilationRun(sink).Run(request_, {{}, dir_ / "out.tolvek"});
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(
        sink.Logs(),
        (std::vector<std::string>{Framed("Не удалось создать файл словаря \"" +
                                         (dir_ / "out.tolvek").string() + "\": File exists")}));
    EXPECT_EQ(test::ReadFile(dir_ / "out.tolvek"), "keep me");
}

}  // namespace
}  // namespace tolvek
