#include "app/form_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tolvek::app {
namespace {

QString ChooseFamily() {
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(tahoma)) return tahoma;
    const int id = QFontDatabase::addApplicationFont(TahomaMetricFontFile());
    const QStringList loaded = QFontDatabase::applicationFontFamilies(id);
    if (!loaded.isEmpty()) return loaded.front();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString& ChosenFamily() {
    static QString family;
    return family;
}

}  // namespace

QString TahomaMetricFontFile() {
    return QStringLiteral(TOLVEK_TAHOMA_METRIC_FONT);
}

QString FormFontFamily() {
    QString& family = ChosenFamily();
    if (family.isEmpty()) family = ChooseFamily();
    return family;
}

void OverrideFormFontFamily(const QString& family) {
    ChosenFamily() = family;
}

QFont FormFont(int pixelSize) {
    QFont font(FormFontFamily());
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace tolvek::app
