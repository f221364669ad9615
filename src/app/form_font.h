#pragma once

#include <QFont>

namespace tolvek::app {

// The window's font family, chosen the first time it is asked for: "Tahoma" where the system
// has it; else the Tahoma-metric font that Debian's fonts-wine package ships (made by the Wine
// project), loaded for this process only, so the window's pixel sizes give its layout; else the
// system's sans font, in which the window's texts may be wider (see FitCaption).
QString FormFontFamily();

// The file FormFontFamily loads where the system has no Tahoma.
QString TahomaMetricFontFile();

// From now on FormFontFamily answers `family` (tests lay the window out in the fallback font);
// an empty family makes it choose again.
void OverrideFormFontFamily(const QString& family);

// That family at a character height of `pixelSize` device-independent pixels; Qt scales it
// with the rest of the layout on high-resolution screens.
QFont FormFont(int pixelSize);

}  // namespace tolvek::app
