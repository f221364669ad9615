// The help page the windows open quotes the program's own log lines, those of each platform.
#include <gtest/gtest.h>

#include <string>

#include "compile/log_texts.h"
#include "dictfile/dictionary_file_name.h"
#include "platform/ansi_code_page.h"
#include "test_support.h"

namespace tolvek {
namespace {

TEST(HelpPage, QuotesTheLogLinesAsEachPlatformWritesThem) {
    const std::string page = test::ReadFile(HELP_PAGE);
    AnsiCodePageOrigin windows;
    windows.codePage = 1251;
    windows.system = true;
    AnsiCodePageOrigin linux;
    linux.codePage = 1251;
    linux.variable = "LANG";
    linux.value = "ru_RU.UTF-8";
    const std::string quoted[] = {
        logtext::AnsiCodePageNote(windows),
        logtext::AnsiCodePageNote(linux),
        std::string(logtext::kAllDone),
        DictionaryFileStem({2012, 3, 5, 9, 7, 2, 0}) + ".tolvek",
    };
    for (const std::string& line : quoted)
        EXPECT_NE(page.find(line), std::string::npos) << line;
}

// What the program does where the page once said the opposite: closing the window during a
// compile removes the unfinished file, and a name already taken waits for the next second.
TEST(HelpPage, SaysWhatClosingAndATakenNameDo) {
    const std::string page = test::ReadFile(HELP_PAGE);
    for (const char* statement :
         {"недописанный файл словаря удаляется", "компиляция дожидается следующей секунды",
          "Существующий файл она никогда не трогает"})
        EXPECT_NE(page.find(statement), std::string::npos) << statement;
}

}  // namespace
}  // namespace tolvek
