#pragma once

#include <string>
#include <string_view>

// The words tolvekc says about itself: its options' help and its usage errors.
namespace tolvek::clitext {

// --diagnostics: how findings about the source show.
inline constexpr const char* kDiagnosticsHelp =
    "как выводятся находки в источнике (компиляция, --check,\n"
    "--convert): log — записями журнала, как в окне (так\n"
    "компиляция по умолчанию), gnu — строками\n"
    "ФАЙЛ:СТРОКА:СТОЛБЕЦ: предупреждение: текст (так --check), по\n"
    "которым редактор переходит к строкам, json — объектом JSON\n"
    "в строке (file, line, column, severity, kind, message)";
inline constexpr const char* kCheckHelp =
    "только проверить источник любого формата (с -e и -m) и\n"
    "вывести каждую находку как ФАЙЛ:СТРОКА:СТОЛБЕЦ: предупреждение:\n"
    "текст; ничего не записывается. Код возврата 1, если что-то\n"
    "найдено";

std::string UnknownDiagnostics(std::string_view given);

}  // namespace tolvek::clitext
