#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "test_support.h"
#include "window/compiler_presenter.h"

namespace tolvek::test {

// Compiles through a window made with Services() go into a dictionaries folder of the test's
// own, made new, under a clock of the test's own: it starts on 1 January 2001 (a date no real
// compile has) and moves one second each time it is read, so no compile meets an earlier
// one's name and none waits for a second to pass.
class WindowDictionaries {
  public:
    WindowDictionaries();
    window::CompilerPresenter::Services Services() const;
    const std::filesystem::path& Folder() const { return folder_.path(); }
    // The compiled files in the folder.
    std::set<std::filesystem::path> Added() const;
    // The files the run would name from the clock's next `count` readings.
    std::vector<std::filesystem::path> NamesAhead(int count) const;

  private:
    TempDir folder_;
    std::shared_ptr<std::atomic<int>> readings_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace tolvek::test
