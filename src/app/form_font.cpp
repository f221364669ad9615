#include "app/form_font.h"

#include <QFontDatabase>

namespace tolvek::app {

QString FormFontFamily() {
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(tahoma)) return tahoma;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont FormFont(int pixelSize) {
    QFont font(FormFontFamily());
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace tolvek::app
