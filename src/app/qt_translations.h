#pragma once

class QCoreApplication;

namespace tolvek::app {

// Loads Qt's own translations (qtbase_<language>.qm, from Qt's translations folder) for the
// default locale, the system's unless set otherwise, so the standard dialogs and the edit
// fields' context menus speak the user's language. Returns whether a translation was found; a
// language without one keeps Qt's English.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace tolvek::app
