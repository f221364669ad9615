#pragma once

#include <string>
#include <string_view>

// The platform layer's words for the user: the names and causes of interrupts, what the help
// calls this system's things, and the reasons the layer gives where the system has no text of
// its own. Each system's implementation takes the ones that are its own.
namespace tolvek::platformtext {

// Interrupts: a name where the system has none for the event (Windows' console events), and
// what brings one about where its name does not say.
inline constexpr const char* kTerminalClosed = "терминал закрыт";
inline constexpr const char* kNobodyReadsTheOutput = "вывод больше никто не читает";
inline constexpr const char* kConsoleClosed = "консоль закрыта";
inline constexpr const char* kSessionEnds = "завершение сеанса";
inline constexpr const char* kLogOffOrShutDown = "выход из системы или её выключение";
inline constexpr const char* kOutputClosed = "вывод закрыт";

// The help's words for where "-e ansi" takes its code page from, after "кодовая страница ANSI ".
inline constexpr std::string_view kAnsiFromTheLocale = "языка из LC_ALL, LC_CTYPE или LANG";
inline constexpr std::string_view kAnsiOfTheSystem = "системы";
// The user's own dictionaries folder as the user writes it; lines end with "\n".
inline constexpr std::string_view kXdgDictionariesFolder =
    "$XDG_DATA_HOME/tolvek/dictionaries\n(по умолчанию ~/.local/share/tolvek/dictionaries)";
inline constexpr std::string_view kWindowsDictionariesFolder =
    "%LOCALAPPDATA%\\tolvek\\dictionaries";

// --version's line for the library behind the upper case on Windows.
inline constexpr const char* kWindowsTextLibrary =
    "Windows: кодовые страницы и таблицы регистра системы";

// The reason given for a source or media file that is neither a regular file nor a folder.
inline constexpr const char* kNotARegularFile = "это не обычный файл";
// A folder where a file was wanted, where the system has no text for it.
inline constexpr const char* kIsAFolder = "это папка";
// The system's reason for failing to give a replaced file the old one's permissions follows.
inline constexpr std::string_view kPermissionsNotCopied =
    "не удалось дать новому файлу права старого (chmod): ";

// A Windows error code that the system has no text for.
std::string WindowsError(unsigned long code);

}  // namespace tolvek::platformtext
