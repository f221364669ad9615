#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "test_support.h"
#include "window/compiler_presenter.h"

namespace tolvek::app {
class TForm1;
}

namespace tolvek::test {

// The folder where every compile through the window writes: dictionaries/ beside the test's
// own executable, which the build makes the program's folder.
std::filesystem::path ProgramDictionaries();

// The compiled files that appear in ProgramDictionaries() while an object lives; they are
// removed with it (journals included), so tests leave the folder as they found it.
class NewDictionaries {
  public:
    NewDictionaries();
    ~NewDictionaries();
    NewDictionaries(const NewDictionaries&) = delete;
    NewDictionaries& operator=(const NewDictionaries&) = delete;
    std::set<std::filesystem::path> Added() const;

  private:
    std::set<std::filesystem::path> before_;
};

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

// A compile's file is named after its second: waits until a compile started now would not
// meet the file of an earlier compile in this second.
void WaitForFreshSecond();

// A source of `entries` entries: "wordK", "definition of wordK", an empty separator.
void WriteSource(const std::filesystem::path& path, long long entries);

// A path as Qt takes it.
QString Q(const std::filesystem::path& path);

// Waits until the window's compile has ended and Button2 is back; false after `timeoutMs`.
bool WaitForCompileEnd(app::TForm1& form, int timeoutMs);

// Confirms `path` in the window's open-file dialog, as a user would (or cancels it when
// `path` is empty).
void ChooseInDialog(app::TForm1& form, const QString& path);

// What a person would see wrong with the window's captions, one line each: a caption's text
// wider or taller than the room its control gives it, a captioned control outside its group
// box's frame or laid over another control, a field's label not ending at 492 or closer than
// 6 pixels to its field. Empty when every caption shows whole in its place.
QStringList CaptionFaults(app::TForm1& form);

}  // namespace tolvek::test
