#pragma once

#include <QIcon>

namespace tolvek::app {

// The program's icon: one picture drawn at 16, 32 and 48 pixels, with an alpha channel.
QIcon AppIcon();

}  // namespace tolvek::app
