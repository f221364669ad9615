#pragma once

#include <QString>

class QWidget;

namespace tolvek::app {

// Opens the help page `page` (a local file) with the desktop's program for it (xdg-open, or
// what Qt finds where there is none). Where the desktop cannot open it (no such program, or
// it reports a failure) the page shows in a window of the program's own instead, owned by
// `owner`, so the help button never does nothing. Never waits for the desktop's program.
void OpenHelpPage(QWidget* owner, const QString& page);

// The program's own help window for `page`, shown and raised; one per owner.
void ShowHelpInWindow(QWidget* owner, const QString& page);

}  // namespace tolvek::app
