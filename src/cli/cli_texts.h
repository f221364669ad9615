#pragma once

#include <string>
#include <string_view>

// The words tolvekc says about itself: its options' help and its usage errors.
namespace tolvek::clitext {

// --diagnostics: how findings about the source show.
inline constexpr const char* kDiagnosticsHelp =
    "как выводятся находки в источнике (при компиляции, --check и\n"
    "--convert): log — записями журнала, как в окне (по умолчанию для\n"
    "компиляции), gnu — строками ФАЙЛ:СТРОКА:СТОЛБЕЦ: предупреждение: текст\n"
    "(по умолчанию для --check), чтобы редактор переходил по ним к строкам,\n"
    "json — по объекту JSON в строке (file, line, column, severity, kind,\n"
    "message) для сценариев сборки";
inline constexpr const char* kCheckHelp =
    "только проверить источник любого формата (с -e и -m) и вывести каждую\n"
    "находку как ФАЙЛ:СТРОКА:СТОЛБЕЦ: предупреждение: текст; ничего\n"
    "не записывается. Код возврата 1, если что-то найдено";

std::string UnknownDiagnostics(std::string_view given);

}  // namespace tolvek::clitext
