// tolvekc.exe in a console window, read back from the console itself: its Russian as text
// (not UTF-8 bytes the console shows in its own code page), and a progress line drawn without
// escape sequences that no console before Windows 10 (nor wine's) understands, never wrapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "own_console.h"
#include "platform/path_text.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr short kColumns = 50;

std::string Joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& row : rows)
        text.append(row).append("\n");
    return text;
}

TEST(TolvekcOnAConsole, RussianTextAndTheProgressLine) {
    TempDir tmp;
    std::string source;
    for (int i = 0; i < 2000; ++i)
        source += "кот" + std::to_string(i) + "\nзверь\n-\n";
    WriteFile(tmp / "s.txt", source);
    OwnConsole console(kColumns, 600);
    ASSERT_EQ(console.Failure(), "");

    struct Case {
        std::vector<std::string> args;
        unsigned long status;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{"--help"}, 0, {"Использование:", "Код возврата:", "эта справка"}},
        {{"--нет"}, 2, {"tolvekc: неизвестный параметр --нет", "Справка: tolvekc --help"}},
        {{"нет.txt", "-o", "нет.tolvek"}, 1, {"Не удалось открыть исходный файл"}},
        {{"s.txt", "-o", "d.tolvek"},
         0,
         {"добавляем слова и их индексы.", "Всё готово.", PathToUtf8(tmp / "d.tolvek")}},
        {{"--lookup", "d.tolvek", "Кот7"}, 0, {"зверь"}},
        {{"--check", "s.txt"}, 0, {"Записей: 2000, строк: 6000.", "Ничего не найдено."}},
    };
    for (const Case& c : cases) {
        console.Clear();
        const unsigned long status = console.Run(PathFromUtf8(TOLVEKC_PATH), c.args, tmp.path());
        const std::vector<std::string> rows = console.Rows();
        const std::string shown = Joined(rows);
        EXPECT_EQ(status, c.status) << c.args[0] << "\n" << shown;
        // A path is longer than a row: the console wraps it.
        std::string unwrapped;
        for (const auto& row : rows)
            unwrapped.append(row);
        for (const std::string& text : c.shown)
            EXPECT_TRUE(shown.find(text) != std::string::npos ||
                        unwrapped.find(text) != std::string::npos)
                << c.args[0] << ": " << text << "\n"
                << shown;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << c.args[0] << "\n" << shown;
        EXPECT_EQ(shown.find("[K"), std::string::npos) << c.args[0] << "\n" << shown;
        // Every progress line was drawn over and cleared: nothing of it is left.
        EXPECT_EQ(shown.find(" %  "), std::string::npos) << c.args[0] << "\n" << shown;
    }
}

}  // namespace
}  // namespace tolvek
