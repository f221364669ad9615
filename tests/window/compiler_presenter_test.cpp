// The compiler window's behaviour, without a toolkit: what starts a compile and what does
// not, the request it takes, what the view shows of a run and in which order, the worker's
// thread refused, dropped files, and closing.
#include "window/compiler_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "dictfile/dictionary_file_name.h"
#include "format_fixtures.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "recording_view.h"
#include "self_named_sources.h"
#include "test_support.h"

namespace tolvek::test {
namespace {

namespace fs = std::filesystem;
using window::CompilerPresenter;
using window::ControlId;

// What a press of the compile button reads, in the description's order.
const std::vector<std::string> kFieldReads = {"Read CheckBox1", "Read ComboBox1", "Read Edit2",
                                              "Read Edit3",     "Read Edit4",     "Read Edit5",
                                              "Read Edit6",     "Read Edit7",     "Read Memo1"};

std::vector<std::string> AfterFieldReads(std::vector<std::string> calls) {
    calls.insert(calls.begin(), kFieldReads.begin(), kFieldReads.end());
    return calls;
}

// Compiles write into a dictionaries folder of the test's own, made new, under a date no real
// compile has (1 January 2001), one second apart. The clock moves only when the test moves it,
// and a pause while the run waits for the next second moves nothing: a name taken is then
// refused at once instead of after the run's wait.
class CompilerPresenterTest : public ::testing::Test {
  protected:
    CompilerPresenter::Services Services() {
        CompilerPresenter::Services services;
        services.clock = [this] { return Now(); };
        services.pause = [this](std::chrono::milliseconds) { ++pauses_; };
        services.dictionariesFolder = [this](fs::path& folder, std::string&) {
            folder = Dictionaries();
            return fs::is_directory(folder);
        };
        return services;
    }
    fs::path Dictionaries() const { return dir_ / "dictionaries"; }
    LocalDateTime Now() const { return {2001, 1, 1, 0, second_ / 60, second_ % 60}; }
    // The file the next compile writes.
    fs::path NextFile() const { return Dictionaries() / (DictionaryFileStem(Now()) + ".tolvek"); }
    // Only between compiles.
    void NextSecond() { ++second_; }
    int Pauses() const { return pauses_; }

    static void WriteSource(const fs::path& path, int entries, bool emptyDefinitions = false) {
        std::string source;
        for (int k = 1; k <= entries; ++k)
            source += "word" + std::to_string(k) + "\n" +
                      (emptyDefinitions ? "" : "definition of word" + std::to_string(k)) + "\n\n";
        WriteFile(path, source);
    }

    TempDir dir_;
    RecordingView view_;

  private:
    void SetUp() override { fs::create_directory(Dictionaries()); }

    std::atomic<int> second_{0};
    std::atomic<int> pauses_{0};
};

constexpr int kRunTimeoutMs = 120000;

// What the log shows for these texts: each one whole, ending its own line.
std::string LogOf(const std::vector<std::string>& texts) {
    std::string log;
    for (const std::string& text : texts)
        log += text + "\r\n";
    return log;
}

struct NoStartCase {
    const char* name;
    const char* choice;  // "" none, "deleted", "folder"
};
void PrintTo(const NoStartCase& c, std::ostream* os) {
    *os << c.name;
}

class NothingStarts : public CompilerPresenterTest,
                      public ::testing::WithParamInterface<NoStartCase> {};

TEST_P(NothingStarts, WithoutAnExistingFile) {
    CompilerPresenter presenter(view_, Services());
    const std::string choice = GetParam().choice;
    if (!choice.empty()) {
        WriteSource(dir_ / "gone.txt", 2);
        presenter.SourceChosen(PathToUtf8(dir_ / "gone.txt"));
        fs::remove(dir_ / "gone.txt");
        if (choice == "folder") fs::create_directory(dir_ / "gone.txt");
    }
    view_.calls.clear();
    view_.texts[ControlId::Memo1] = "a \"quoted\" text";
    presenter.CompileClicked();
    // A chosen file that is not there is only logged, with where it was looked for.
    if (choice.empty()) {
        EXPECT_TRUE(view_.calls.empty());
    } else {
        EXPECT_EQ(view_.calls, std::vector<std::string>{"AppendLog"});
        EXPECT_EQ(view_.log, "\r\n" + std::string(47, '-') + "\r\nИсходный файл не найден: \"" +
                                 PathToUtf8(fs::absolute(dir_ / "gone.txt")) + "\".\r\n" +
                                 std::string(47, '-') + "\r\n\r\n");
    }
    EXPECT_FALSE(view_.drainDelayMs);
    EXPECT_FALSE(presenter.CompileRunning());
    EXPECT_FALSE(fs::exists(NextFile()));
}

INSTANTIATE_TEST_SUITE_P(Choices, NothingStarts,
                         ::testing::Values(NoStartCase{"NoFileChosen", ""},
                                           NoStartCase{"ChosenFileDeleted", "deleted"},
                                           NoStartCase{"ChosenFileReplacedByAFolder", "folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole of a compile as the window sees it, twice: the button off first and back last,
// the log's lines in order with the file's path after "Всё готово.", the counter and the bar
// where the run left them; the file holds what the fields held.
TEST_F(CompilerPresenterTest, CompileShowsTheRunAndWritesTheFile) {
    WriteSource(dir_ / "three.txt", 3);
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "three.txt"));
    EXPECT_EQ(view_.calls,
              std::vector<std::string>{"ShowSource " + PathToUtf8(dir_ / "three.txt")});
    // Each field a text of its own, so that no two can be read into each other's place.
    view_.texts = {{ControlId::Edit2, "Автор"},     {ControlId::Edit3, "Полное"},
                   {ControlId::Edit4, "Короткое"},  {ControlId::Edit5, "абв"},
                   {ControlId::Edit6, "abc"},       {ControlId::Edit7, "Я"},
                   {ControlId::Memo1, "о словаре"}, {ControlId::Edit1, "not a property"}};

    std::string expectedLog;
    for (int compile = 1; compile <= 2; ++compile) {
        const fs::path file = NextFile();
        view_.calls.clear();
        presenter.CompileClicked();
        ASSERT_EQ(view_.calls, AfterFieldReads({"EnableCompile 0", "AppendLog"}));
        EXPECT_EQ(view_.drainDelayMs, CompilerPresenter::kDrainIntervalMs);
        ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
        EXPECT_FALSE(presenter.CompileRunning());

        // Each compile's lines begin with the source and the time the clock gives.
        using namespace logtext;
        expectedLog += LogOf({"Компиляция \"" + PathToUtf8(dir_ / "three.txt") +
                                  "\", 01.01.2001 00:00:0" + std::to_string(compile - 1) + ".",
                              std::string(kAddingWords), std::string(kAddingDefinitions),
                              std::string(kAllDone), "Файл словаря: " + PathToUtf8(file)});
        EXPECT_EQ(view_.log, expectedLog);
        EXPECT_EQ(view_.counter, "3/3");
        EXPECT_EQ(view_.progress, 0);
        EXPECT_EQ(view_.calls.back(), "EnableCompile 1");
        EXPECT_TRUE(view_.compileEnabled);
        EXPECT_EQ(Query(file, "SELECT word FROM words ORDER BY rowid"),
                  (Rows{{"WORD1"}, {"WORD2"}, {"WORD3"}}));
        EXPECT_EQ(
            Query(file,
                  "SELECT author_name, full_caption, short_caption, symbols_input, "
                  "symbols_output, who_made_it, dictionary_about, words_amount, "
                  "contains_multimedia FROM properties"),
            (Rows{{"Автор", "Полное", "Короткое", "абв", "abc", "Я", "о словаре", "3", "0"}}));
        NextSecond();
    }
}

// The encoding and the multimedia box reach the run: 0xC0 is no UTF-8 but a letter in every
// single-byte ANSI code page.
TEST_F(CompilerPresenterTest, EncodingAndMultimediaReachTheRun) {
    WriteFile(dir_ / "ansi.txt", "\xC0\ndefinition\n\n");
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "ansi.txt"));
    view_.chosenItem = 1;
    view_.checked = true;
    const fs::path file = NextFile();
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    const Rows words = Query(file, "SELECT word FROM words");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NE(words[0][0], "\xEF\xBF\xBD");
    EXPECT_EQ(Query(file, "SELECT contains_multimedia FROM properties"), (Rows{{"1"}}));
    EXPECT_EQ(Query(file, "SELECT count(*) FROM sqlite_master WHERE name = 'multimedia'"),
              (Rows{{"1"}}));
}

struct FocusCase {
    const char* name;
    std::optional<ControlId> atPress;       // where the focus was when the button was pressed
    bool moved;                             // the user moved it while the compile ran
    std::optional<ControlId> movedTo;       // to here (nothing: to another program)
    std::optional<ControlId> afterCompile;  // where it is once the button is back
};
void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class FocusAfterCompile : public CompilerPresenterTest,
                          public ::testing::WithParamInterface<FocusCase> {};

// The compile button pressed from the keyboard loses the focus while it is off (to Button3)
// and gets it back after the compile, so Space or Enter compiles again; unless the user moved
// the focus meanwhile, or it was elsewhere from the start (a click of the mouse elsewhere).
TEST_P(FocusAfterCompile, ComesBackToTheButtonOnlyWhereItLeftIt) {
    WriteSource(dir_ / "one.txt", 1);
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "one.txt"));
    view_.focus = GetParam().atPress;
    presenter.CompileClicked();
    ASSERT_FALSE(view_.compileEnabled);
    if (GetParam().moved) view_.focus = GetParam().movedTo;
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    EXPECT_TRUE(view_.compileEnabled);
    EXPECT_EQ(view_.focus, GetParam().afterCompile);
    const bool movedBack = GetParam().afterCompile == ControlId::Button2;
    EXPECT_EQ(std::count(view_.calls.begin(), view_.calls.end(), "Focus Button2"),
              movedBack ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Focus, FocusAfterCompile,
    ::testing::Values(
        FocusCase{"LeftOnTheButton", ControlId::Button2, false, {}, ControlId::Button2},
        FocusCase{"MovedWhileCompiling", ControlId::Button2, true, ControlId::Edit2,
                  ControlId::Edit2},
        FocusCase{"MovedOutOfTheWindow", ControlId::Button2, true, std::nullopt, std::nullopt},
        FocusCase{"ElsewhereFromTheStart", ControlId::Edit3, false, {}, ControlId::Edit3},
        FocusCase{"NoneFromTheStart", std::nullopt, false, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct AboutCase {
    const char* name;
    const char* typed;
    const char* stored;
    bool shownAgain;  // the memo shows the replaced text
};
void PrintTo(const AboutCase& c, std::ostream* os) {
    *os << c.name;
}

class AboutText : public CompilerPresenterTest, public ::testing::WithParamInterface<AboutCase> {};

// Double quotes in the about text become "&quot;" in the memo and in the file; a text without
// one is left alone, and an earlier replacement is not replaced again.
TEST_P(AboutText, QuotesAreReplacedInTheMemoAndTheFile) {
    WriteSource(dir_ / "one.txt", 1);
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "one.txt"));
    view_.texts[ControlId::Memo1] = GetParam().typed;
    const fs::path file = NextFile();
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    const bool shown =
        std::find(view_.calls.begin(), view_.calls.end(),
                  std::string("ShowAbout ") + GetParam().stored) != view_.calls.end();
    EXPECT_EQ(shown, GetParam().shownAgain);
    EXPECT_EQ(std::count_if(view_.calls.begin(), view_.calls.end(),
                            [](const std::string& c) { return c.starts_with("ShowAbout"); }),
              GetParam().shownAgain ? 1 : 0);
    EXPECT_EQ(Query(file, "SELECT dictionary_about FROM properties"), (Rows{{GetParam().stored}}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AboutText,
    ::testing::Values(AboutCase{"TwoQuotesOnTwoLines", "say \"hi\"\r\nline two",
                                "say &quot;hi&quot;\r\nline two", true},
                      AboutCase{"AQuoteAlone", "\"", "&quot;", true},
                      AboutCase{"AnEarlierReplacement", "&quot;", "&quot;", false},
                      AboutCase{"NoQuotesAndEmptyLines", "no quotes\r\n\r\n", "no quotes\r\n\r\n",
                                false},
                      AboutCase{"Empty", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Files under the name the run takes, and under the next second's, which the clock never
// reaches: the run takes neither, logs its failure and no file line, and the button comes
// back; the files are left as they were.
TEST_F(CompilerPresenterTest, FailedRunShowsItsErrorAndGivesTheButtonBack) {
    WriteSource(dir_ / "source.txt", 3);
    const std::string blocker(4096, 'x');
    WriteFile(NextFile(), blocker);
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "source.txt"));
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    const std::string rule(47, '-');
    EXPECT_NE(view_.log.find("\r\n" + rule + "\r\nНе удалось создать файл словаря \""),
              std::string::npos)
        << view_.log;
    EXPECT_EQ(view_.log.find("Всё готово."), std::string::npos);
    EXPECT_EQ(view_.log.find("Файл словаря: "), std::string::npos);
    EXPECT_TRUE(view_.log.ends_with(logtext::NotWritten() + "\r\n")) << view_.log;
    EXPECT_TRUE(view_.compileEnabled);
    EXPECT_EQ(ReadFile(NextFile()), blocker);
    EXPECT_FALSE(presenter.CompileRunning());
}

// A dictionary of another format: what its reading finds reaches the window as the log's framed
// findings (here errors, as the format's compiler has them), at most ten of a kind and then how
// many more; a source that gives no entry at all ends with the error that says why, and no file.
TEST_F(CompilerPresenterTest, AFormatsFindingsAreFramedEntries) {
    std::string dsl =
        "#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
        "\n";
    for (int i = 0; i < 12; ++i)
        dsl += "\tstray " + std::to_string(i) + "\n\n";
    dsl += "cat\n\tкот\n";
    WriteFile(dir_ / "d.dsl", dsl);
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "d.dsl"));
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    const std::string rule(47, '-');
    const std::string framed = "\r\n" + rule + "\r\nОшибка в исходном словаре \"" +
                               PathToUtf8(dir_ / "d.dsl") + "\", строка ";
    std::size_t entries = 0;
    for (std::size_t at = 0; (at = view_.log.find(framed, at)) != std::string::npos; ++at)
        ++entries;
    EXPECT_EQ(entries, 11u) << view_.log;
    EXPECT_NE(view_.log.find(framed +
                             "5: строка с отступом «stray 0» не следует ни за каким "
                             "заголовком: карточка без заголовка.\r\n" +
                             rule + "\r\n"),
              std::string::npos)
        << view_.log;
    EXPECT_NE(view_.log.find(framed + "25: ещё строк с отступом, которые не следуют ни за каким "
                                      "заголовком: 2, начиная с этого места."),
              std::string::npos)
        << view_.log;
    EXPECT_NE(view_.log.find("Всё готово."), std::string::npos) << view_.log;
}

TEST_F(CompilerPresenterTest, AFormatsSourceWithoutEntriesEndsInTheErrorThatSaysWhy) {
    WriteFile(dir_ / "flat.dsl", "one\ntwo\n\nthree\n");
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "flat.dsl"));
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    const std::string rule(47, '-');
    EXPECT_NE(view_.log.find("\r\n" + rule + "\r\nОшибка в исходном словаре \"" +
                             PathToUtf8(dir_ / "flat.dsl") +
                             "\": из источника не прочитано ни одной записи, хотя он не пуст"),
              std::string::npos)
        << view_.log;
    EXPECT_EQ(view_.log.find("Всё готово."), std::string::npos) << view_.log;
    EXPECT_TRUE(view_.log.ends_with(logtext::NotWritten() + "\r\n")) << view_.log;
    EXPECT_FALSE(fs::exists(NextFile()));
}

// A compiled dictionary (any file with SQLite's header) chosen as the source: the run says to
// use --export instead of compiling its pages as text, and leaves no file.
TEST_F(CompilerPresenterTest, ACompiledDictionaryAsTheSourceIsRefused) {
    WriteFile(dir_ / "old.tolvek", std::string("SQLite format 3\0", 16) + std::string(4080, 'x'));
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "old.tolvek"));
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    EXPECT_NE(view_.log.find("tolvekc --export"), std::string::npos) << view_.log;
    EXPECT_EQ(view_.log.find("Всё готово."), std::string::npos) << view_.log;
    EXPECT_TRUE(view_.compileEnabled);
    EXPECT_TRUE(fs::is_empty(Dictionaries()));
}

// A run that logs a warning for every entry: the log arrives whole and in order, in appends
// of whole lines, several of them, none much larger than the bound, and the last counter
// and position arrive.
TEST_F(CompilerPresenterTest, ManyLogTextsArriveWholeAndInOrder) {
    constexpr int kEntries = 20000;
    WriteSource(dir_ / "warnings.txt", kEntries, true);
    // What the run logs, straight from the run itself.
    RecordingSink direct;
    RunOutcome outcome;
    {
        CompileRequest request;
        request.sourcePath = PathToUtf8(dir_ / "warnings.txt");
        fs::create_directory(dir_ / "out");
        outcome = CompilationRun(direct).Run(request, {dir_ / "out", {}});
    }
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "warnings.txt"));
    const fs::path file = NextFile();
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));

    std::vector<std::string> texts = direct.Logs();
    texts.insert(texts.begin(), logtext::CompileStarted(PathToUtf8(dir_ / "warnings.txt"), Now()));
    texts.push_back("Файл словаря: " + PathToUtf8(file));
    // After the file's path, how many warnings there were: they have long scrolled away.
    texts.push_back("Предупреждений: " + std::to_string(outcome.warnings) + ".");
    EXPECT_EQ(view_.log, LogOf(texts));
    EXPECT_GT(view_.appends.size(), 1u);
    std::size_t longestText = 0;
    for (const std::string& text : texts)
        longestText = std::max(longestText, text.size() + 2);
    for (const std::string& lines : view_.appends) {
        EXPECT_TRUE(lines.ends_with("\r\n"));
        EXPECT_LT(lines.size(), CompilerPresenter::kLogChunkBytes + longestText);
    }
    EXPECT_EQ(view_.counter, std::to_string(kEntries) + "/" + std::to_string(kEntries));
    EXPECT_EQ(view_.progress, 0);
}

// The system refuses the worker's thread: the error box with the system's reason, shown while
// the button is off; then the button is back and nothing runs.
// A dictionary of another format fills the fields the user left empty with its name, author
// and description as soon as it is chosen; what the user typed stays. A three-line source is
// not opened, and the fields are not even read.
TEST_F(CompilerPresenterTest, ADictionaryChosenFillsTheEmptyFields) {
    StarDictFiles files;
    files.entries = {{"w", "d"}};
    files.ifoExtra = "bookname=Кошки\nauthor=Словарный кот\ndescription=Первая<br>вторая\n";
    const fs::path ifo = WriteStarDict(dir_.path(), "cats", files);
    WriteSource(dir_ / "source.txt", 3);
    CompilerPresenter presenter(view_, Services());
    view_.texts[ControlId::Edit2] = "Автор из окна";
    presenter.SourceChosen(PathToUtf8(dir_ / "source.txt"));
    EXPECT_EQ(view_.calls,
              std::vector<std::string>{"ShowSource " + PathToUtf8(dir_ / "source.txt")});
    view_.calls.clear();
    presenter.SourceChosen(PathToUtf8(ifo));
    std::vector<std::string> expected = {"ShowSource " + PathToUtf8(ifo)};
    expected.insert(expected.end(), kFieldReads.begin(), kFieldReads.end());
    std::vector<std::string> filling = expected;
    filling.push_back("ShowText Edit3 Кошки");
    filling.push_back("ShowText Memo1 Первая\r\nвторая");
    EXPECT_EQ(view_.calls, filling);
    EXPECT_EQ(view_.texts[ControlId::Edit2], "Автор из окна");
    // Chosen again, with every field filled: nothing is replaced.
    view_.calls.clear();
    presenter.SourceChosen(PathToUtf8(ifo));
    EXPECT_EQ(view_.calls, expected);
}

// What one source filled in is the program's: the next source replaces it, or empties it when
// it names nothing (the DSL has no author or description, a three-line source names nothing);
// a field the user typed into or changed stays the user's whatever source comes next.
TEST_F(CompilerPresenterTest, FieldsFilledFromASourceFollowTheNextSource) {
    const SelfNamedSources sources(dir_.path());
    const std::string ifo = PathToUtf8(sources.stardict);
    const std::string dsl = PathToUtf8(sources.dsl);
    WriteSource(dir_ / "three.txt", 1);
    CompilerPresenter presenter(view_, Services());
    const auto fields = [&] {
        return std::vector<std::string>{view_.texts[ControlId::Edit2],
                                        view_.texts[ControlId::Edit3],
                                        view_.texts[ControlId::Memo1]};
    };
    using Fields = std::vector<std::string>;
    presenter.SourceChosen(ifo);
    EXPECT_EQ(fields(), (Fields{"Stardicter", "Slovník cizích slov", "Jedna\r\ndvě"}));
    presenter.SourceChosen(dsl);
    EXPECT_EQ(fields(), (Fields{"", "Мой словарь", ""}));
    presenter.SourceChosen(PathToUtf8(dir_ / "three.txt"));
    EXPECT_EQ(fields(), (Fields{"", "", ""}));
    presenter.SourceChosen(ifo);
    // The user changes the filled name and types an author where the source gave one too.
    view_.texts[ControlId::Edit3] = "Slovník";
    view_.texts[ControlId::Edit2] = "Я";
    presenter.SourceChosen(dsl);
    EXPECT_EQ(fields(), (Fields{"Я", "Slovník", ""}));
    presenter.SourceChosen(ifo);
    EXPECT_EQ(fields(), (Fields{"Я", "Slovník", "Jedna\r\ndvě"}));
    presenter.SourceChosen(PathToUtf8(dir_ / "three.txt"));
    EXPECT_EQ(fields(), (Fields{"Я", "Slovník", ""}));
    // Emptied by the user, a field is the user's too: the next source fills it as an empty one.
    view_.texts[ControlId::Edit3].clear();
    presenter.SourceChosen(dsl);
    EXPECT_EQ(fields(), (Fields{"Я", "Мой словарь", ""}));
}

// A description with quotes, filled in by the source and rewritten by a compile, is still the
// program's: the next source empties it.
TEST_F(CompilerPresenterTest, AFilledDescriptionRewrittenByACompileFollowsTheNextSource) {
    StarDictFiles files;
    files.entries = {{"w", "d"}};
    files.ifoExtra = "bookname=Q\ndescription=say \"hi\"\n";
    const fs::path ifo = WriteStarDict(dir_.path(), "quotes", files);
    WriteSource(dir_ / "three.txt", 1);
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(ifo));
    presenter.CompileClicked();
    ASSERT_TRUE(view_.RunDrains(presenter, kRunTimeoutMs));
    ASSERT_EQ(view_.texts[ControlId::Memo1], "say &quot;hi&quot;");
    presenter.SourceChosen(PathToUtf8(dir_ / "three.txt"));
    EXPECT_EQ(view_.texts[ControlId::Memo1], "");
    EXPECT_EQ(view_.texts[ControlId::Edit3], "");
}

TEST_F(CompilerPresenterTest, RefusedThreadShowsTheErrorBox) {
    WriteSource(dir_ / "source.txt", 3);
    CompilerPresenter::Services services = Services();
    services.startThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(EAGAIN, std::generic_category());
    };
    CompilerPresenter presenter(view_, services);
    presenter.SourceChosen(PathToUtf8(dir_ / "source.txt"));
    view_.calls.clear();
    presenter.CompileClicked();
    // The system's reason as every message gives it: on Windows in the user's language.
    const std::string error =
        "ShowError Не удалось создать поток компиляции.\n" + SystemErrorText(EAGAIN);
    EXPECT_EQ(view_.calls, AfterFieldReads({"EnableCompile 0", error, "EnableCompile 1"}));
    EXPECT_FALSE(view_.compileEnabledAtError);
    EXPECT_FALSE(view_.drainDelayMs);
    EXPECT_FALSE(presenter.CompileRunning());
    EXPECT_FALSE(fs::exists(NextFile()));
}

struct DropCase {
    const char* name;
    std::vector<std::string> dropped;  // names in the test's folder; "" for no local file
    bool taken;
};
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class Dropping : public CompilerPresenterTest, public ::testing::WithParamInterface<DropCase> {};

// A drag is taken when it carries one existing file, which becomes the source; anything else
// leaves the earlier choice.
TEST_P(Dropping, OneExistingFileBecomesTheSource) {
    WriteSource(dir_ / "a.txt", 3);
    WriteSource(dir_ / "b.txt", 3);
    WriteSource(dir_ / "earlier.txt", 3);
    fs::create_directory(dir_ / "folder");
    std::vector<std::string> paths;
    for (const std::string& name : GetParam().dropped)
        paths.push_back(name.empty() ? std::string() : PathToUtf8(dir_ / name));
    CompilerPresenter presenter(view_, Services());
    presenter.SourceChosen(PathToUtf8(dir_ / "earlier.txt"));
    view_.calls.clear();
    EXPECT_EQ(CompilerPresenter::CanDrop(paths), GetParam().taken);
    EXPECT_EQ(presenter.Drop(paths), GetParam().taken);
    const std::string expected = PathToUtf8(dir_ / (GetParam().taken ? "a.txt" : "earlier.txt"));
    EXPECT_EQ(presenter.SourcePath(), expected);
    EXPECT_EQ(view_.calls, GetParam().taken ? std::vector<std::string>{"ShowSource " + expected}
                                            : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Drags, Dropping,
                         ::testing::Values(DropCase{"OneFile", {"a.txt"}, true},
                                           DropCase{"AFolder", {"folder"}, false},
                                           DropCase{"TwoFiles", {"a.txt", "b.txt"}, false},
                                           DropCase{"AFileThatIsGone", {"gone.txt"}, false},
                                           DropCase{"AWebAddress", {""}, false},
                                           DropCase{"Nothing", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A compile under way when the window closes: the view hears nothing more, the run stops at
// its next entry, and neither the unfinished file nor its journal is left. The run is held
// where its file exists and it is far from done (the clock asked for the properties' date, after
// the log's start line and the file's name; the media pass still to come), so the window closes
// while it runs, whatever the machine's speed.
TEST_F(CompilerPresenterTest, ClosingDuringACompileStopsItQuietlyAndLeavesNoFile) {
    WriteSource(dir_ / "source.txt", 3);
    // Shared with the worker, which may outlive the test when an assertion ends it early.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        int clockCalls = 0;
        bool held = false;
        bool released = false;
        void Release() {
            {
                std::lock_guard lock(mutex);
                released = true;
            }
            changed.notify_all();
        }
    };
    const auto hold = std::make_shared<Hold>();
    struct ReleaseAtEnd {
        std::shared_ptr<Hold> hold;
        ~ReleaseAtEnd() { hold->Release(); }
    } releaseAtEnd{hold};
    CompilerPresenter::Services services = Services();
    services.clock = [hold, now = Now()] {
        std::unique_lock lock(hold->mutex);
        if (++hold->clockCalls == 3) {
            hold->held = true;
            hold->changed.notify_all();
            hold->changed.wait(lock, [&] { return hold->released; });
        }
        return now;
    };
    CompilerPresenter presenter(view_, services);
    presenter.SourceChosen(PathToUtf8(dir_ / "source.txt"));
    view_.checked = true;
    presenter.CompileClicked();
    const auto isHeld = [&] {
        std::lock_guard lock(hold->mutex);
        return hold->held;
    };
    ASSERT_TRUE(view_.RunDrainsUntil(presenter, kRunTimeoutMs, isHeld));
    ASSERT_TRUE(presenter.CompileRunning());
    ASSERT_TRUE(fs::exists(NextFile()));
    presenter.Close();
    const std::vector<std::string> calls = view_.calls;
    view_.drainDelayMs.reset();
    // The run cannot end while it is held: the wait says so instead of taking it for ended,
    // and removes the file the run will not, where the system lets an open file go.
    EXPECT_FALSE(presenter.AwaitWorkers(std::chrono::milliseconds(50)));
    EXPECT_TRUE(presenter.CompileRunning());
    EXPECT_NE(fs::exists(NextFile()), kOpenFilesCanBeRemoved);
    hold->Release();
    EXPECT_TRUE(presenter.AwaitWorkers(std::chrono::minutes(1)));
    EXPECT_FALSE(presenter.CompileRunning());
    presenter.Drain();
    EXPECT_EQ(view_.calls, calls);
    EXPECT_FALSE(view_.drainDelayMs);
    EXPECT_FALSE(fs::exists(NextFile()));
    EXPECT_FALSE(fs::exists(fs::path(NextFile()) += "-journal"));
}

}  // namespace
}  // namespace tolvek::test
