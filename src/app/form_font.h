#pragma once

#include <QFont>

namespace tolvek::app {

// The window's font family: "Tahoma" where installed, otherwise the system's sans font.
QString FormFontFamily();

// That family at a character height of `pixelSize` device-independent pixels; Qt scales it
// with the rest of the layout on high-resolution screens.
QFont FormFont(int pixelSize);

}  // namespace tolvek::app
