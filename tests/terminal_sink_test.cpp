// tolvekc's stderr: the progress line on a terminal and what quiet keeps.
#include "cli/terminal_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "compile/log_texts.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

// What the sink wrote, after `feed` has sent it updates.
std::string Shown(bool quiet, bool interactive, const std::function<void(TerminalSink&)>& feed) {
    TempDir tmp;
    std::FILE* out = std::fopen((tmp / "err.txt").c_str(), "w+");
    {
        TerminalSink sink(out, quiet, interactive);
        feed(sink);
    }
    std::fclose(out);
    return ReadFile(tmp / "err.txt");
}

void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The words pass reports only entries: the bar follows the part of the source read (here half
// of it), and the rate has its unit. After "Всё готово." the run's reset of the bar to 0 draws
// nothing.
TEST(TerminalSink, ProgressLineOnATerminal) {
    TempDir tmp;
    WriteFile(tmp / "source.txt", std::string(1000, 'x'));
    const int fd = ::open((tmp / "source.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 500, SEEK_SET);
    const std::string shown = Shown(false, true, [&](TerminalSink& sink) {
        sink.WatchSource(tmp / "source.txt");
        sink.Send(UiUpdate::Button(false));
        sink.Send(UiUpdate::Log(std::string(logtext::kAddingWords)));
        Wait(250);
        sink.Send(UiUpdate::Counter("7"));
        sink.Send(UiUpdate::Log(std::string(logtext::kAddingDefinitions)));
        Wait(250);
        sink.Send(UiUpdate::Progress(40));
        sink.Send(UiUpdate::Counter("3/7"));
        Wait(150);  // redrawn at most ten times a second
        sink.Send(UiUpdate::Progress(40));
        sink.Send(UiUpdate::Log(std::string(logtext::kAllDone)));
        sink.Send(UiUpdate::Progress(0));
        sink.Send(UiUpdate::Button(true));
    });
    ::close(fd);
    EXPECT_NE(shown.find("] 50 %  слова 7  "), std::string::npos) << shown;
    EXPECT_NE(shown.find("] 40 %  определения 3/7  "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" записей/с"), std::string::npos) << shown;
    const std::string afterDone = shown.substr(shown.find(logtext::kAllDone));
    EXPECT_EQ(afterDone.find('%'), std::string::npos) << afterDone;
    EXPECT_EQ(afterDone, "Всё готово.\n");
}

// Not a terminal: the log alone, with the terminal's line ends.
TEST(TerminalSink, LogOnlyWhenNotATerminal) {
    const std::string shown = Shown(false, false, [](TerminalSink& sink) {
        sink.Send(UiUpdate::Log(std::string(logtext::kAddingWords)));
        sink.Send(UiUpdate::Counter("1"));
        sink.Send(UiUpdate::Log(logtext::Framed("warning")));
    });
    EXPECT_EQ(shown, "добавляем слова и их индексы.\n\n" + std::string(47, '-') + "\nwarning\n" +
                         std::string(47, '-') + "\n\n");
}

// Quiet keeps warnings, error entries and missing media files; nothing else.
TEST(TerminalSink, QuietKeepsWarningsAndErrors) {
    const std::string shown = Shown(true, true, [](TerminalSink& sink) {
        sink.Send(UiUpdate::Log(std::string(logtext::kAddingWords)));
        Wait(150);
        sink.Send(UiUpdate::Counter("1"));
        sink.Send(UiUpdate::Log(logtext::SqliteError(18, "string or blob too big")));
        sink.Send(UiUpdate::Log(logtext::MediaStored("a.wav")));
        sink.Send(UiUpdate::Log(logtext::MediaMissing("b.wav")));
        sink.Send(UiUpdate::Log(std::string(logtext::kAllDone)));
    });
    EXPECT_NE(shown.find("Ошибка 18: string or blob too big"), std::string::npos) << shown;
    EXPECT_NE(shown.find("файл не существует: b.wav"), std::string::npos) << shown;
    for (const char* hidden : {"добавляем", "a.wav", "Всё готово.", "%"})
        EXPECT_EQ(shown.find(hidden), std::string::npos) << hidden << "\n" << shown;
}

}  // namespace
}  // namespace tolvek
