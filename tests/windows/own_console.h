#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tolvek::test {

// A console of this process's own, as a user's console window would be: programs run with it
// as their standard input, output and error, and the test reads back what it shows. Under
// wine it needs no display. The process's own standard handles are given back when it goes.
class OwnConsole {
  public:
    OwnConsole(short columns, short rows);
    ~OwnConsole();
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    // Empty when the console is ready, otherwise why not.
    const std::string& Failure() const { return failure_; }
    // Runs `program` on the console in `folder` and waits for it: its exit status.
    unsigned long Run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder);
    // The console's rows as UTF-8, without their trailing spaces, down to the last that holds
    // anything.
    std::vector<std::string> Rows() const;
    // Blanks the console and puts its cursor back at the top.
    void Clear();

  private:
    HANDLE savedIn_, savedOut_, savedErr_;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE output_ = INVALID_HANDLE_VALUE;
    COORD size_;
    std::string failure_;
};

}  // namespace tolvek::test
