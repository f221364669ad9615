#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tolvek::app {
namespace {

// Qt 6 names a file's kind ("Folder", "Drive", "Shortcut", …) under a context of its own,
// QAbstractFileIconProvider, that its translations do not carry yet; the file dialog would
// show those words in English. They are the same words the translation has under their
// former context, QFileDialog, and are taken from there.
class FileKindTranslator : public QTranslator {
  public:
    FileKindTranslator(const QTranslator& qtbase, QObject* parent)
        : QTranslator(parent), qtbase_(qtbase) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        return qtbase_.translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

  private:
    const QTranslator& qtbase_;
};

}  // namespace

bool InstallQtTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new FileKindTranslator(*translator, translator));
    return true;
}

}  // namespace tolvek::app
