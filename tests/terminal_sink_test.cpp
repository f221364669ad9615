// tolvekc's stderr: the progress line on a terminal and what quiet keeps.
#include "cli/terminal_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "compile/log_texts.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The sink's clock: it moves only when a test lets time pass.
std::chrono::steady_clock::time_point now{};

void Wait(int ms) {
    now += std::chrono::milliseconds(ms);
}

// What the sink wrote, after `feed` has sent it updates.
std::string Shown(bool quiet, bool interactive, const std::function<void(TerminalSink&)>& feed) {
    TempDir tmp;
    std::FILE* out = std::fopen((tmp / "err.txt").c_str(), "w+");
    {
        TerminalSink sink(out, quiet, interactive, [] { return now; });
        feed(sink);
    }
    std::fclose(out);
    return ReadFile(tmp / "err.txt");
}

UiUpdate Started(std::string_view text, UiUpdate::Pass pass,
                 std::shared_ptr<const ReadProgress> source = nullptr) {
    return UiUpdate::PassStarted(std::string(text), pass, std::move(source));
}

UiUpdate Done() {
    return UiUpdate::Log(std::string(logtext::kAllDone), UiUpdate::Meaning::Finished);
}

// The words pass reports only entries: the bar follows the part of the source the reader has
// read (here half of it), and the rate has its unit. After "Всё готово." the run's reset of
// the bar to 0 draws nothing.
TEST(TerminalSink, ProgressLineOnATerminal) {
    auto read = std::make_shared<ReadProgress>();
    read->fileSize = 1000;
    read->bytesRead = 500;
    const std::string shown = Shown(false, true, [&](TerminalSink& sink) {
        sink.Send(UiUpdate::Button(false));
        sink.Send(Started(logtext::kAddingWords, UiUpdate::Pass::Words, read));
        Wait(250);
        sink.Send(UiUpdate::Counter("7"));
        sink.Send(Started(logtext::kAddingDefinitions, UiUpdate::Pass::Definitions, read));
        Wait(250);
        sink.Send(UiUpdate::Progress(40));
        sink.Send(UiUpdate::Counter("3/7"));
        Wait(150);  // redrawn at most ten times a second
        sink.Send(UiUpdate::Progress(40));
        sink.Send(Done());
        sink.Send(UiUpdate::Progress(0));
        sink.Send(UiUpdate::Button(true));
    });
    EXPECT_NE(shown.find("] 50 %  слова 7  "), std::string::npos) << shown;
    EXPECT_NE(shown.find("] 40 %  определения 3/7  "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" записей/с"), std::string::npos) << shown;
    // 7 entries in the words pass's 250 ms; 3 in the definitions pass's first 400 ms, drawn
    // only then: at 250 ms the line had been drawn a moment before.
    EXPECT_NE(shown.find("слова 7  28 записей/с"), std::string::npos) << shown;
    EXPECT_NE(shown.find("определения 3/7  7 записей/с"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("определения 3/7  12 записей/с"), std::string::npos) << shown;
    const std::string afterDone = shown.substr(shown.find(logtext::kAllDone));
    EXPECT_EQ(afterDone.find('%'), std::string::npos) << afterDone;
    EXPECT_EQ(afterDone, "Всё готово.\n");
}

// Not a terminal: the log alone, with the terminal's line ends.
TEST(TerminalSink, LogOnlyWhenNotATerminal) {
    const std::string shown = Shown(false, false, [](TerminalSink& sink) {
        sink.Send(Started(logtext::kAddingWords, UiUpdate::Pass::Words));
        sink.Send(UiUpdate::Counter("1"));
        sink.Send(UiUpdate::Log(logtext::Framed("warning"), UiUpdate::Meaning::Warning, 1));
    });
    EXPECT_EQ(shown, "добавляем слова и их индексы.\n\n" + std::string(47, '-') + "\nwarning\n" +
                         std::string(47, '-') + "\n\n");
}

// Quiet keeps warnings, error entries and missing media files; nothing else.
TEST(TerminalSink, QuietKeepsWarningsAndErrors) {
    const std::string shown = Shown(true, true, [](TerminalSink& sink) {
        sink.Send(Started(logtext::kAddingWords, UiUpdate::Pass::Words));
        Wait(150);
        sink.Send(UiUpdate::Counter("1"));
        sink.Send(UiUpdate::Log(logtext::SqliteError(18, "string or blob too big"),
                                UiUpdate::Meaning::Error));
        sink.Send(UiUpdate::Log(logtext::MediaStored("a.wav")));
        sink.Send(UiUpdate::Log(logtext::MediaMissing("b.wav"), UiUpdate::Meaning::Warning));
        sink.Send(Done());
    });
    EXPECT_NE(shown.find("Ошибка 18: string or blob too big"), std::string::npos) << shown;
    EXPECT_NE(shown.find("файл не существует: b.wav"), std::string::npos) << shown;
    for (const char* hidden : {"добавляем", "a.wav", "Всё готово.", "%"})
        EXPECT_EQ(shown.find(hidden), std::string::npos) << hidden << "\n" << shown;
}

// A console of 40 columns that takes no escape sequences: the bar shortens so that the line
// fits before the last column, and spaces, not ESC [K, clear it for the log.
TEST(TerminalSink, ProgressLineOnANarrowConsole) {
    auto read = std::make_shared<ReadProgress>();
    read->fileSize = 1000;
    read->bytesRead = 500;
    TempDir tmp;
    std::FILE* out = std::fopen((tmp / "err.txt").c_str(), "w+");
    {
        TerminalSink sink(out, false, ProgressLineStyle{true, false, 40});
        sink.Send(Started(logtext::kAddingWords, UiUpdate::Pass::Words, read));
        sink.Send(UiUpdate::Counter("1234567"));
        sink.Send(Started(logtext::kAddingDefinitions, UiUpdate::Pass::Definitions, read));
        sink.Send(UiUpdate::Progress(40));
        sink.Send(UiUpdate::Button(true));
    }
    std::fclose(out);
    const std::string shown = ReadFile(tmp / "err.txt");
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r[########.........] 50 %  слова 1234567\r" + std::string(39, ' ') +
                         "\r" + std::string(logtext::kAddingDefinitions)),
              std::string::npos)
        << shown;
    EXPECT_NE(
        shown.find("\r[#######............] 40 %  определения\r" + std::string(39, ' ') + "\r"),
        std::string::npos)
        << shown;
    std::size_t start = 0;
    for (std::size_t end; (end = shown.find_first_of("\r\n", start)) != std::string::npos;
         start = end + 1)
        EXPECT_LT(Characters(shown.substr(start, end - start)), 40u) << shown;
}

// A terminal that says its width, asked at each redraw: the definitions pass's line, 85
// characters at full length, keeps below 80 columns, follows a resize to 50 and to 120 (where
// it is drawn whole), and a console that gets spaces instead of ESC [K is not covered past its
// new width after it narrowed.
TEST(TerminalSink, ProgressLineFollowsTheTerminalsWidth) {
    struct Case {
        bool erasesToEnd;
        std::vector<int> widths;
    };
    for (const Case& c : {Case{true, {80, 50, 120}}, Case{false, {120, 50, 80}}}) {
        TempDir tmp;
        std::FILE* out = std::fopen((tmp / "err.txt").c_str(), "w+");
        std::vector<std::string> draws;  // what each redraw wrote
        int columns = 0;
        {
            TerminalSink sink(
                out, false, ProgressLineStyle{true, c.erasesToEnd, 0}, [] { return now; },
                [&columns] { return columns; });
            sink.Send(Started(logtext::kAddingDefinitions, UiUpdate::Pass::Definitions));
            sink.Send(UiUpdate::Progress(100));
            for (const int width : c.widths) {
                columns = width;
                Wait(1000);
                std::fflush(out);
                const long before = std::ftell(out);
                sink.Send(UiUpdate::Counter(std::to_string(1000000 + width) + "/1234567"));
                std::fflush(out);
                draws.push_back(ReadFile(tmp / "err.txt").substr(static_cast<std::size_t>(before)));
            }
        }
        std::fclose(out);
        for (std::size_t k = 0; k < draws.size(); ++k) {
            std::string drawn = draws[k];
            if (c.erasesToEnd) drawn = drawn.substr(0, drawn.find("\x1b[K"));
            ASSERT_EQ(drawn.find('\n'), std::string::npos) << drawn;
            EXPECT_LT(Characters(drawn.substr(drawn.rfind('\r') + 1)), std::size_t(c.widths[k]))
                << c.widths[k] << ": " << drawn;
            if (c.widths[k] == 120) {
                EXPECT_NE(drawn.find("[" + std::string(30, '#') +
                                     "] 100 %  определения 1000120/"
                                     "1234567  "),
                          std::string::npos)
                    << drawn;
            }
        }
    }
}

// Asked for diagnostics, the findings come as the lines editors jump from, the rest of the log
// as it is; quiet still leaves the notes out.
TEST(TerminalSink, FindingsAsDiagnostics) {
    auto shift = SourceFinding::At(SourceFinding::Kind::ShiftedEntries, 7,
                                   SourceFinding::Shifted{.separator = "-", .entriesOutOfStep = 2});
    shift.quote = "w4";
    auto bom = SourceFinding::At(SourceFinding::Kind::Utf8Bom, 1, SourceFinding::Bom{});
    bom.note = true;
    const auto feed = [&](TerminalSink& sink) {
        sink.ShowFindingsAsDiagnostics("dict.txt");
        sink.Send(UiUpdate::Finding(logtext::SourceFindingEntry(bom), bom));
        sink.Send(UiUpdate::Finding(logtext::SourceFindingEntry(shift), shift));
        sink.Send(Done());
    };
    const std::string shiftLine =
        "dict.txt:7: предупреждение: записи, скорее всего, сдвинуты, начиная с записи в линии 7: "
        "её третьей строкой в линии 9 ожидался разделитель \"-\", а стоит \"w4\". Не в своих "
        "строках записей: 2. Здесь или чуть выше потеряна или добавлена строка.\n";
    EXPECT_EQ(Shown(false, false, feed),
              "dict.txt:1: примечание: файл начинается с метки порядка байтов UTF-8 (BOM) в линии "
              "1: метка не входит в первое слово.\n" +
                  shiftLine + "Всё готово.\n");
    EXPECT_EQ(Shown(true, false, feed), shiftLine);
}

}  // namespace
}  // namespace tolvek
