#include "compile/compilation_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

#include "compile/counter_caption.h"
#include "platform/ansi_code_page.h"
#include "platform/code_page_names.h"
#include "platform/path_text.h"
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

// The entry that ends every run without a dictionary.
const std::string kNotWritten = Framed("Файл словаря не записан.");

// The log's entries before that last one.
std::vector<std::string> LogsBeforeNotWritten(const test::RecordingSink& sink) {
    std::vector<std::string> logs = sink.Logs();
    EXPECT_FALSE(logs.empty());
    if (logs.empty()) return logs;
    EXPECT_EQ(logs.back(), kNotWritten);
    logs.pop_back();
    return logs;
}

const LocalDateTime kStart{2012, 3, 5, 9, 7, 2, 0};
const std::string kPairs =
    "SELECT word, description FROM words w JOIN descriptions d ON d.rowid = w.rowid";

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
        CompilationRun run(
            sink, [] { return kStart; }, [](std::chrono::milliseconds) {});
        return run.Run(request_, OutputTarget{dictionaries(), {}});
    }
    std::vector<U> Compile(const std::string& source) {
        test::RecordingSink sink;
        Compile(source, sink);
        return sink.updates;
    }

    // A run that did not finish leaves neither its file nor a journal.
    void ExpectNoFileLeft() const {
        EXPECT_FALSE(std::filesystem::exists(file()));
        EXPECT_FALSE(std::filesystem::exists(file().string() + "-journal"));
    }

    test::TempDir dir_;
    CompileRequest request_;
};

// Calls `action` on the update for which `when` first holds, then passes every update on.
class HookSink : public test::RecordingSink {
  public:
    HookSink(std::function<bool(const U&)> when, std::function<void()> action)
        : when_(std::move(when)), action_(std::move(action)) {}
    void Send(U&& u) override {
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
    sqlite3_open(PathToUtf8(db).c_str(), &h);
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

TEST_F(CompilationRunTest, FourHundredEntriesSetEachPositionFourTimesAndCountEveryEntry) {
    std::string source;
    for (int i = 0; i < 400; ++i)
        source.append("w").append(std::to_string(i)).append("\nd\n-\n");
    std::vector<int> positions;
    std::vector<std::string> captions;
    for (const auto& u : Compile(source)) {
        if (u.kind == U::Kind::Progress) positions.push_back(u.position);
        if (u.kind == U::Kind::Counter) captions.push_back(u.text);
    }
    ASSERT_EQ(positions.size(), 401u);  // 400 in the pass, then the reset
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(positions[i], i / 4) << i;
    ASSERT_EQ(captions.size(), 800u);
    for (int i = 1; i <= 400; ++i) {
        EXPECT_EQ(captions[i - 1], std::to_string(i));
        EXPECT_EQ(captions[399 + i], std::to_string(i) + "/400");
    }
    EXPECT_EQ(positions.back(), 0);
    EXPECT_EQ(test::Query(file(), "SELECT count(*), min(word) FROM words"), (Rows{{"400", "W0"}}));
    EXPECT_EQ(test::Query(file(), "SELECT words_amount FROM properties"), (Rows{{"400"}}));
}

// Counted on in place from one entry to the next, written anew after any other step.
TEST(CounterCaption, CountsOnAcrossCarriesAndRewritesAfterAJump) {
    CounterCaption caption("/1000");
    const std::vector<std::pair<long long, std::string>> steps = {
        {0, "0/1000"},       {1, "1/1000"},   {2, "2/1000"},     {9, "9/1000"},
        {10, "10/1000"},     {99, "99/1000"}, {100, "100/1000"}, {999, "999/1000"},
        {1000, "1000/1000"}, {7, "7/1000"},   {8, "8/1000"},     {123456789, "123456789/1000"},
    };
    for (const auto& [counter, text] : steps)
        EXPECT_EQ(caption.Of(counter), text) << counter;
    CounterCaption plain;
    EXPECT_EQ(plain.Of(1), "1");
    EXPECT_EQ(plain.Of(2), "2");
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
    test::RecordingSink ansiSink;
    {
        test::ScopedEnvironment env({{"LC_ALL", "ru_RU.UTF-8"}});
        if (SystemAnsiCodePage() != 1251) GTEST_SKIP() << "the system's ANSI code page is not 1251";
        Compile("\xEA\xEE\xF2\n\n", ansiSink, SourceEncoding::Ansi);
    }
#ifdef _WIN32
    EXPECT_EQ(ansiSink.Logs()[1], "Кодировка ANSI: windows-1251 (кодовая страница ANSI системы).");
#else
    EXPECT_EQ(ansiSink.Logs()[1], "Кодировка ANSI: windows-1251 (по LC_ALL=ru_RU.UTF-8).");
#endif
    EXPECT_EQ(ansiSink.Logs()[3], DefinitionWarning("кот", 2));
    EXPECT_EQ(test::Query(file(), "SELECT word FROM words"), (Rows{{"КОТ"}}));
}

// A code page named in the request decodes the source whatever the locale says, and the log
// says which one it was; the locale's own line is kept for the system's code page.
TEST_F(CompilationRunTest, NamedCodePageDecodesTheSourceAndIsLogged) {
    struct Case {
        int codePage;
        std::string bytes;
        std::string logged;  // after "добавляем слова и их индексы."
        std::string word;
    };
    const std::vector<Case> cases = {
        {0, "\xEA\xEE\xF2\nd\n", "Кодировка ANSI: windows-1252 (по LC_ALL=en_US.UTF-8).", "ÊÎÒ"},
        {1251, "\xEA\xEE\xF2\nd\n", "Кодировка: windows-1251 (задана явно).", "КОТ"},
        {20866, "\xCB\xCF\xD4\nd\n", "Кодировка: koi8-r (задана явно).", "КОТ"},
        {866, "\xAA\xAE\xE2\nd\n", "Кодировка: cp866 (задана явно).", "КОТ"},
        {28595, "\xDA\xDE\xE2\nd\n", "Кодировка: iso-8859-5 (задана явно).", "КОТ"},
        // Text that is UTF-8 throughout: the advice names the chosen code page.
        {20866, "\xD0\xBA\xD0\xBE\xD1\x82\nd\n", "Кодировка: koi8-r (задана явно).", "П╨П╬Я┌"},
    };
    test::ScopedEnvironment env({{"LC_ALL", "en_US.UTF-8"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        // Windows' own code page does not follow the locale variables.
        if (c.codePage == 0 && SystemAnsiCodePageOrigin().system) continue;
        std::filesystem::remove(file());
        request_.codePage = c.codePage;
        test::RecordingSink sink;
        EXPECT_TRUE(Compile(c.bytes, sink, SourceEncoding::Ansi).completed);
        const auto logs = sink.Logs();
        ASSERT_GE(logs.size(), 3u);
        EXPECT_EQ(logs[1], c.logged);
        EXPECT_EQ(test::Query(file(), kPairs), (Rows{{c.word, "d"}}));
        const bool looksUtf8 = c.bytes.starts_with("\xD0");
        EXPECT_EQ(logs[2].find("Внимание: выбрана кодировка koi8-r, но файл, похоже, в UTF-8") !=
                      std::string::npos,
                  looksUtf8)
            << logs[2];
    }
}

TEST_F(CompilationRunTest, RefusedWordLogsItsErrorBetweenWarningAndCaption) {
    // Refused once: the empty text stored in its place is accepted.
    HookSink sink([](const U& u) { return IsLog(u, "добавляем слова и их индексы."); },
                  [this] {
                      Exec(file(),
                           "CREATE TABLE once(x); "
                           "CREATE TRIGGER refuse BEFORE INSERT ON words WHEN NEW.word = '' "
                           "AND NOT EXISTS (SELECT 1 FROM once) "
                           "BEGIN INSERT INTO once VALUES(1); SELECT RAISE(FAIL, 'refused'); END;");
                  });
    const auto outcome = Compile("a\n1\n-\n\"\"\n2\n-\nc\n3\n-\n", sink);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.errorLogged);
    const std::vector<U> expectedStart = {
        U::Button(false),
        U::Log("добавляем слова и их индексы."),
        U::Counter("1"),
        U::Log(WordWarning("a", 4)),
        U::Log(Framed("Ошибка 19: refused\r\nСлово в линии 4 сохранено пустым, чтобы слова и "
                      "определения остались в паре.")),
        U::Counter("2"),
        U::Counter("3")};
    ASSERT_GE(sink.updates.size(), expectedStart.size());
    EXPECT_EQ(std::vector<U>(sink.updates.begin(), sink.updates.begin() + 7), expectedStart);
    EXPECT_EQ(test::Query(file(), kPairs), (Rows{{"A", "1"}, {"", "2"}, {"C", "3"}}));
}

// Lowers the value limit of every connection opened from now on, until cancelled.
constexpr int kTestLengthLimit = 1000;
int LowerLengthLimit(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kTestLengthLimit);
    return SQLITE_OK;
}

TEST_F(CompilationRunTest, RefusedRowsKeepWordsAndDefinitionsPaired) {
    const std::string longText(2000, 'x');
    const std::string source = "a\n1\n-\n" + longText + "\n2\n-\nc\n" + longText + "\n-\nd\n4\n-\n";
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    test::RecordingSink sink;
    const auto outcome = Compile(source, sink);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.errorLogged);
    const auto logs = sink.Logs();
    const auto has = [&](const std::string& text) {
        return std::find(logs.begin(), logs.end(), Framed(text)) != logs.end();
    };
    EXPECT_TRUE(
        has("Ошибка 18: string or blob too big\r\nСлово в линии 4 сохранено пустым, "
            "чтобы слова и определения остались в паре."));
    EXPECT_TRUE(
        has("Ошибка 18: string or blob too big\r\nОпределение в линии 8 сохранено "
            "пустым, чтобы слова и определения остались в паре."));
    EXPECT_EQ(test::Query(file(),
                          "SELECT w.rowid, word, description FROM words w JOIN descriptions d "
                          "ON d.rowid = w.rowid"),
              (Rows{{"1", "A", "1"}, {"2", "", "2"}, {"3", "C", ""}, {"4", "D", "4"}}));
}

// A property the properties row cannot hold is named, with how long it may be, before a word
// is stored: SQLite would refuse the row only after every entry, and without saying which.
TEST_F(CompilationRunTest, APropertyTooLongForTheRowEndsTheCompileBeforeItsWords) {
    const struct {
        std::string CompileRequest::*field;
        std::size_t length;
        std::string said;
    } cases[] = {
        {&CompileRequest::about, 2000,
         "Свойство \"о словаре\" слишком длинное: 2000 байт, а поместится не больше 644 "
         "(SQLite хранит все свойства словаря вместе не длиннее 1000 байт)."},
        // Each fits alone; together the longest is named.
        {&CompileRequest::compiledBy, 700,
         "Свойство \"Ваше имя\" слишком длинное: 700 байт, а поместится не больше 644 "
         "(SQLite хранит все свойства словаря вместе не длиннее 1000 байт)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        request_ = {};
        request_.author = std::string(100, 'a');
        request_.*c.field = std::string(c.length, 'x');
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
        test::RecordingSink sink;
        const auto outcome = Compile("a\n1\n-\n", sink);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
        EXPECT_FALSE(outcome.completed);
        const auto logs = sink.Logs();
        EXPECT_NE(std::find(logs.begin(), logs.end(), Framed(c.said)), logs.end())
            << testing::PrintToString(logs);
        ExpectNoFileLeft();
    }
    // Within the limit the row is stored.
    request_ = {};
    request_.about = std::string(700, 'x');
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    test::RecordingSink sink;
    const auto outcome = Compile("a\n1\n-\n", sink);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(test::Query(file(), "SELECT length(dictionary_about) FROM properties"),
              (Rows{{"700"}}));
}

// Rows are stored many to a statement; a refused one in their midst is still logged at its own
// entry, between the counters around it, and replaced there.
TEST_F(CompilationRunTest, RefusedRowsAmongManyAreLoggedAtTheirEntry) {
    const std::string longText(2000, 'x');
    std::string source;
    for (int i = 1; i <= 200; ++i) {
        if (i == 70)
            source.append(longText);
        else
            source.append("w").append(std::to_string(i));
        source.append("\n");
        source.append(i == 150 ? longText : std::to_string(i)).append("\n-\n");
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    test::RecordingSink sink;
    const auto outcome = Compile(source, sink);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
    EXPECT_TRUE(outcome.completed);
    const std::string refusedWord = Framed(
        "Ошибка 18: string or blob too big\r\nСлово в линии 208 сохранено пустым, чтобы слова "
        "и определения остались в паре.");
    const std::string refusedDefinition = Framed(
        "Ошибка 18: string or blob too big\r\nОпределение в линии 449 сохранено пустым, чтобы "
        "слова и определения остались в паре.");
    std::vector<std::string> shown;  // counters and errors, in their order
    for (const auto& u : sink.updates)
        if (u.kind == U::Kind::Counter || u.text == refusedWord || u.text == refusedDefinition)
            shown.push_back(u.text);
    std::vector<std::string> expected;
    for (int i = 1; i <= 200; ++i) {
        if (i == 70) expected.push_back(refusedWord);
        expected.push_back(std::to_string(i));
    }
    for (int i = 1; i <= 200; ++i) {
        if (i == 150) expected.push_back(refusedDefinition);
        expected.push_back(std::to_string(i) + "/200");
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(test::Query(file(),
                          "SELECT w.rowid, word, description FROM words w JOIN descriptions d "
                          "ON d.rowid = w.rowid WHERE w.rowid IN (69, 70, 71, 149, 150, 151)"),
              (Rows{{"69", "W69", "69"},
                    {"70", "", "70"},
                    {"71", "W71", "71"},
                    {"149", "W149", "149"},
                    {"150", "W150", ""},
                    {"151", "W151", "151"}}));
}

TEST_F(CompilationRunTest, RefusedRowWhoseEmptyTextIsRefusedTooEndsThePass) {
    HookSink sink([](const U& u) { return IsLog(u, "добавляем слова и их индексы."); },
                  [this] {
                      Exec(file(),
                           "CREATE TRIGGER refuse BEFORE INSERT ON words WHEN NEW.word <> 'A' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
                  });
    const auto outcome = Compile("a\n1\n-\nb\n2\n-\n", sink);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(LogsBeforeNotWritten(sink).back(),
              Framed("Слова не сохранены: SQLite не принял и пустой текст на месте отклонённой "
                     "строки."));
    ExpectNoFileLeft();
}

TEST_F(CompilationRunTest, SourceReplacedBetweenThePassesWithTheSameCountEndsTheRun) {
    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    HookSink sink([](const U& u) { return IsLog(u, "добавляем определения слов."); },
                  [this] {
                      const auto path = dir_ / "source.txt";
                      const auto t = std::filesystem::last_write_time(path);
                      test::WriteFile(path, "b\n1\n-\na\n2\n-\n");  // same size, same count
                      std::filesystem::last_write_time(path, t + std::chrono::seconds(1));
                  });
    const auto outcome = Compile("a\n1\n-\nb\n2\n-\n", sink);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(LogsBeforeNotWritten(sink).back(),
              Framed("Исходный файл изменился во время компиляции: записей столько же (2), но "
                     "это уже не тот файл (другие размер, время изменения или сам файл). "
                     "Определения не сохранены."));
    ExpectNoFileLeft();
}

TEST_F(CompilationRunTest, ByteOrderMarksAreReadAndStoredWithoutTheMark) {
    struct Case {
        const char* name;
        std::string bytes;
        SourceEncoding encoding;
        std::string logged;  // after "добавляем слова и их индексы."
    };
    const std::vector<Case> cases = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xD0\xBA\xD0\xBE\xD1\x82\nd\n-\n",
         SourceEncoding::Utf8,
         "Файл начинается с метки порядка байтов UTF-8 (BOM) в линии 1: метка не входит в "
         "первое слово."},
        {"UTF-8 with its mark, chosen ANSI", "\xEF\xBB\xBF\xD0\xBA\xD0\xBE\xD1\x82\nd\n-\n",
         SourceEncoding::Ansi,
         Framed("Внимание: файл начинается с метки порядка байтов UTF-8 (BOM) в линии 1: метка "
                "не входит в первое слово, и файл прочитан как UTF-8, а не как выбранная ANSI.")},
        {"UTF-16 LE", std::string("\xFF\xFE\x3A\x04\x3E\x04\x42\x04\r\0\n\0d\0\r\0\n\0-\0", 20),
         SourceEncoding::Utf8,
         Framed("Внимание: файл начинается с метки порядка байтов UTF-16 LE (BOM) в линии 1: он "
                "прочитан как UTF-16 (Юникод Windows), а не как выбранная UTF-8.")},
        {"UTF-16 BE", std::string("\xFE\xFF\x04\x3A\x04\x3E\x04\x42\0\n\0d\0\n", 14),
         SourceEncoding::Ansi,
         Framed("Внимание: файл начинается с метки порядка байтов UTF-16 BE (BOM) в линии 1: он "
                "прочитан как UTF-16 (Юникод Windows), а не как выбранная ANSI.")},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file());
        test::RecordingSink sink;
        EXPECT_TRUE(Compile(c.bytes, sink, c.encoding).completed) << c.name;
        const auto logs = sink.Logs();
        ASSERT_GE(logs.size(), 2u) << c.name;
        EXPECT_EQ(logs[1], c.logged) << c.name;
        EXPECT_EQ(test::Query(file(), kPairs), (Rows{{"КОТ", "d"}})) << c.name;
    }
}

TEST_F(CompilationRunTest, CrOnlyLineEndsAreNamedAndNoWarningQuotesTheWholeFile) {
    std::string source;
    for (int i = 0; i < 1000; ++i)
        source += "word\rdefinition\r-\r";
    test::RecordingSink sink;
    EXPECT_TRUE(Compile(source, sink).completed);
    const auto logs = sink.Logs();
    ASSERT_EQ(logs.size(), 5u);
    EXPECT_EQ(logs[1], Framed("Внимание: в файле нет ни одного перевода строки (LF), только "
                              "возвраты каретки (CR, как в старых файлах Mac): весь файл "
                              "читается как одна строка в линии 1. Сохраните его с концами "
                              "строк LF или CR LF."));
    std::string cut;
    for (int i = 0; i < 7; ++i)
        cut += "worddefinition-";
    cut = cut.substr(0, 100) + "…";
    EXPECT_EQ(logs[3], DefinitionWarning(cut, 2));
}

TEST_F(CompilationRunTest, SourceFindingsAreLoggedWhereTheyAreKnown) {
    std::string source;
    for (int i = 1; i <= 12; ++i)
        source.append("w")
            .append(std::to_string(i))
            .append("\n\xEA\xEE\xF2\n-\n");                       // windows-1251 "кот"
    source += "w13\n-\nw14\nd14\n-\nw15\nd15\n-\nw16\nd16\n-\n";  // w13 lost its line
    // A system whose ANSI code page is not the file's: the note names the one that reads it.
    test::ScopedEnvironment env({{"LC_ALL", "en_US.UTF-8"}});
    test::RecordingSink sink;
    const auto outcome = Compile(source, sink);
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.warnings, 13) << "ten lines not UTF-8 logged, two only counted, a shift";
    std::vector<std::string> seen;  // the logs and the first few captions, in order
    for (const auto& u : sink.updates) {
        if (u.kind == U::Kind::Log) seen.push_back(u.text);
        if (u.kind == U::Kind::Counter && (u.text == "1" || u.text == "2")) seen.push_back(u.text);
    }
    const auto notUtf8 = [](int line) {
        return Framed("Внимание: строка не в кодировке UTF-8 в линии " + std::to_string(line) +
                      ", байт 1: \"\\xEA\\xEE\\xF2\"; в кодировке windows-1251 это место "
                      "читается так: \"кот\".");
    };
    std::vector<std::string> expected = {"добавляем слова и их индексы.", notUtf8(2), "1",
                                         notUtf8(5), "2"};
    for (int line = 8; line <= 29; line += 3)
        expected.push_back(notUtf8(line));
    expected.push_back(
        Framed("Внимание: записи, скорее всего, сдвинуты, начиная с записи в линии 37: её третьей "
               "строкой в линии 39 ожидался разделитель \"-\", а стоит \"w14\". Не в своих строках "
               "записей: 4. Здесь или чуть выше потеряна или добавлена строка."));
    expected.push_back(
        Framed("Внимание: ещё строк не в кодировке UTF-8: 2, первая из них в линии 32."));
    // Only the whole source shows whether the file is in another encoding: a note at the end.
    // Windows has its own ANSI code page, whatever the variables say.
    const int ansi = SystemAnsiCodePage();
    expected.push_back(
        "Строк не в кодировке UTF-8: 12 из 12 строк с не-ASCII символами, первая в линии 2. " +
        (ansi == 1251 ? std::string("Файл, скорее всего, в кодировке ANSI: выберите её вместо "
                                    "UTF-8.")
                      : "Файл, скорее всего, в кодировке windows-1251, а не в ANSI этой системы (" +
                            CodePageName(ansi) +
                            "): сохраните его в UTF-8 (или укажите tolvekc -e windows-1251)."));
    expected.push_back("добавляем определения слов.");
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + expected.size()), expected);
}

TEST_F(CompilationRunTest, FailedCommitEndsWithErrorEntryAndButtonBack) {
    // Another connection reading the file keeps the words commit from getting its lock.
    sqlite3* reader = nullptr;
    HookSink sink([](const U& u) { return IsLog(u, "добавляем слова и их индексы."); },
                  [&] {
                      sqlite3_open(PathToUtf8(file()).c_str(), &reader);
                      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM words;", nullptr, nullptr,
                                   nullptr);
                  });
    struct Releasing : UiUpdateSink {
        HookSink& inner;
        sqlite3*& reader;
        Releasing(HookSink& i, sqlite3*& r) : inner(i), reader(r) {}
        void Send(U&& u) override {
            if (u.kind == U::Kind::Log && u.text.find("Ошибка") != std::string::npos) {
                sqlite3_close(reader);
                reader = nullptr;
            }
            inner.Send(std::move(u));
        }
    } releasing(sink, reader);
    const auto outcome = Compile("a\n1\n-\nb\n2\n-\n", releasing);
    EXPECT_FALSE(outcome.completed);
    const auto logs = LogsBeforeNotWritten(sink);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1], Framed("Не удалось сохранить слова (COMMIT). Ошибка 5: database is locked"));
    EXPECT_EQ(sink.updates.back(), U::Button(true));
    // The words were rolled back and the unfinished file removed.
    ExpectNoFileLeft();
}

TEST_F(CompilationRunTest, VanishedSourceEndsWithErrorEntryAndButtonBack) {
    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    HookSink sink([](const U& u) { return u.kind == U::Kind::Counter && u.text == "2"; },
                  [this] { std::filesystem::remove(dir_ / "source.txt"); });
    const auto outcome = Compile("a\n1\n-\nb\n2\n-\n", sink);
    EXPECT_FALSE(outcome.completed);
    const auto logs = LogsBeforeNotWritten(sink);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1], Framed("Не удалось заново открыть исходный файл \"" +
                              (dir_ / "source.txt").string() + "\": " + test::NoSuchFileText()));
    EXPECT_EQ(sink.updates.back(), U::Button(true));
    ExpectNoFileLeft();
}

TEST_F(CompilationRunTest, MissingSourceFolderOrSameSecondFile) {
    // A source that cannot be opened.
    test::RecordingSink missing;
    request_.sourcePath = (dir_ / "none.txt").string();
    CompilationRun(missing, [] { return kStart; }).Run(request_, {dictionaries(), {}});
    EXPECT_EQ(LogsBeforeNotWritten(missing).back(),
              Framed("Не удалось открыть исходный файл \"" + request_.sourcePath +
                     "\": " + test::NoSuchFileText()));
    EXPECT_EQ(missing.updates.back(), U::Button(true));
    ExpectNoFileLeft();

    // A second compile within the same second takes the next second's name...
    Compile("a\n1\n-\n");
    const std::string first = test::ReadFile(file());
    int calls = 0;
    test::RecordingSink next;
    const RunOutcome second = CompilationRun(next, [&] {
                                  LocalDateTime t = kStart;
                                  t.second += calls++ > 0 ? 1 : 0;
                                  return t;
                              }).Run(request_, {dictionaries(), {}});
    EXPECT_TRUE(second.completed);
    EXPECT_EQ(second.file, dictionaries() / "05032012090703.tolvek");
    EXPECT_EQ(test::ReadFile(file()), first);
    // ...and when that one is taken too (a clock that stands still here), it fails and leaves
    // every file alone.
    EXPECT_EQ(Compile("b\n2\n-\n"),
              (std::vector<U>{U::Button(false),
                              U::Log(Framed("Не удалось создать файл словаря \"" + file().string() +
                                            "\": " + test::FileExistsText())),
                              U::Log(kNotWritten), U::Progress(0), U::Button(true)}));
    EXPECT_EQ(test::ReadFile(file()), first);

    // The run waits for its own clock, through its own pause: a clock 400 ms into a second
    // whose name is taken reaches the next one after 600 ms of pauses, and one that stands
    // still is given up after 1.5 s of them, neither with any wait of the machine's.
    for (const auto& [startMs, advances, expectedPause] :
         {std::tuple{400, true, 600}, std::tuple{0, false, 1500}}) {
        std::filesystem::remove(dictionaries() / "05032012090703.tolvek");
        std::chrono::milliseconds paused{0};
        test::RecordingSink sink;
        const RunOutcome outcome = CompilationRun(
                                       sink,
                                       [&, startMs = startMs, advances = advances] {
                                           LocalDateTime t = kStart;
                                           const long long ms =
                                               startMs + (advances ? paused.count() : 0);
                                           t.second += static_cast<int>(ms / 1000);
                                           return t;
                                       },
                                       [&](std::chrono::milliseconds pause) { paused += pause; })
                                       .Run(request_, {dictionaries(), {}});
        EXPECT_EQ(paused.count(), expectedPause) << startMs;
        EXPECT_EQ(outcome.completed, advances) << startMs;
        EXPECT_EQ(std::filesystem::exists(dictionaries() / "05032012090703.tolvek"), advances);
        EXPECT_EQ(test::ReadFile(file()), first);
    }

    // Without the dictionaries folder nothing is made anywhere.
    std::filesystem::remove_all(dictionaries());
    EXPECT_EQ(
        Compile("a\n1\n-\n"),
        (std::vector<U>{U::Button(false), U::Log(Framed("Ошибка 14: unable to open database file")),
                        U::Log(kNotWritten), U::Progress(0), U::Button(true)}));
    EXPECT_FALSE(std::filesystem::exists(dictionaries()));
}

// A cancel request, from another thread, stops the run at the next entry of whichever pass
// runs: no "Всё готово.", the button back, and no unfinished file left under the dictionary's
// name.
TEST_F(CompilationRunTest, CancelRequestStopsTheRunAndRemovesItsFile) {
    struct Case {
        const char* name;
        std::function<bool(const U&)> when;
    };
    const std::vector<Case> cases = {
        {"words pass", [](const U& u) { return u.kind == U::Kind::Counter && u.text == "2"; }},
        {"definitions pass",
         [](const U& u) { return u.kind == U::Kind::Counter && u.text == "2/3"; }},
        {"multimedia pass", [](const U& u) { return IsLog(u, "Добавляем файлы мультимедиа."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancelRequest cancel;
        HookSink sink(c.when, [&] { std::thread([&] { cancel.Request(); }).join(); });
        test::WriteFile(dir_ / "source.txt", "a\n1\n-\nb\n2\n-\nc\n3\n-\n");
        request_.sourcePath = (dir_ / "source.txt").string();
        request_.multimedia = true;
        CompilationRun run(sink, [] { return kStart; });
        run.SetCancelRequest(&cancel);
        const RunOutcome outcome = run.Run(request_, {dictionaries(), {}});
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_FALSE(outcome.completed);
        EXPECT_FALSE(outcome.errorLogged);
        const auto logs = sink.Logs();
        EXPECT_EQ(std::find(logs.begin(), logs.end(), "Всё готово."), logs.end());
        EXPECT_EQ(sink.updates.back(), U::Button(true));
        ExpectNoFileLeft();
    }
}

// However a run ends without its dictionary, it says so last, after its error entry if any,
// and takes the bar back to the start: the log does not end like a finished compile's, and the
// bar does not stay where the run stopped.
TEST_F(CompilationRunTest, EveryUnfinishedRunEndsSayingNoDictionaryWasWritten) {
    std::string big;
    for (int i = 0; i < 100000; ++i)
        big.append("w").append(std::to_string(i)).append("\nd\n-\n");
    struct Case {
        const char* name;
        std::string source;
        std::function<bool(const U&)> when;  // the update at which `act` runs
        std::function<void(CancelRequest&)> act;
    };
    const auto atCounter = [](const char* counter) {
        return [counter](const U& u) { return u.kind == U::Kind::Counter && u.text == counter; };
    };
    std::vector<Case> cases = {
        {"the source cannot be opened", "", [](const U&) { return false; }, nullptr},
        {"a cancel request in the definitions pass", big, atCounter("50000/100000"),
         [](CancelRequest& cancel) { cancel.Request(); }},
    };
#ifndef _WIN32  // where no other program may write a source while it is read
    cases.push_back(
        {"the source shrinks in the definitions pass", big, atCounter("50000/100000"),
         [this](CancelRequest&) { test::WriteFile(dir_ / "source.txt", "a\n1\n-\n"); }});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancelRequest cancel;
        HookSink sink(c.when, [&] { c.act(cancel); });
        std::filesystem::remove(dir_ / "source.txt");
        if (!c.source.empty()) test::WriteFile(dir_ / "source.txt", c.source);
        request_.sourcePath = (dir_ / "source.txt").string();
        CompilationRun run(sink, [] { return kStart; });
        run.SetCancelRequest(&cancel);
        const RunOutcome outcome = run.Run(request_, {dictionaries(), {}});
        EXPECT_FALSE(outcome.completed);
        ASSERT_GE(sink.updates.size(), 3u);
        EXPECT_EQ(std::vector<U>(sink.updates.end() - 3, sink.updates.end()),
                  (std::vector<U>{U::Log(kNotWritten), U::Progress(0), U::Button(true)}));
        const auto logs = sink.Logs();
        EXPECT_EQ(std::count(logs.begin(), logs.end(), kNotWritten), 1);
        ExpectNoFileLeft();
    }
}

TEST_F(CompilationRunTest, ExactOutputRefusesAnExistingFile) {
    test::WriteFile(dir_ / "source.txt", "a\n1\n-\n");
    request_.sourcePath = (dir_ / "source.txt").string();
    test::WriteFile(dir_ / "out.tolvek", "keep me");
    test::RecordingSink sink;
    const auto outcome = CompilationRun(sink).Run(request_, {{}, dir_ / "out.tolvek"});
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(sink.Logs(), (std::vector<std::string>{Framed("Не удалось создать файл словаря \"" +
                                                            (dir_ / "out.tolvek").string() +
                                                            "\": " + test::FileExistsText()),
                                                     kNotWritten}));
    EXPECT_EQ(test::ReadFile(dir_ / "out.tolvek"), "keep me");
}

}  // namespace
}  // namespace tolvek
