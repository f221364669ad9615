#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

#include "test_support.h"
#include "window_dictionaries.h"

namespace tolvek::app {
class TForm1;
}

namespace tolvek::test {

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
