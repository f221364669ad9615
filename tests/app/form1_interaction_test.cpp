// What a person does with the window besides filling it in: dropping a file on it, compiling
// from the keyboard, typing a path into the open-file dialog, asking for help, and reading
// Qt's own dialogs and menus in their language.
#include <QApplication>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "app/form1.h"
#include "app/help_page.h"
#include "app/qt_translations.h"
#include "test_support.h"
#include "window_test_support.h"

namespace fs = std::filesystem;
using tolvek::app::TForm1;
using namespace tolvek::test;

class Form1InteractionTest : public QObject {
    Q_OBJECT
  private slots:
    void droppedFileBecomesTheSource_data();
    void droppedFileBecomesTheSource();
    void editsLeaveDropsToTheWindow();
    void focusReturnsToTheCompileButton_data();
    void focusReturnsToTheCompileButton();
    void typedPathAndEnterLeaveNoPopup();
    void helpAlwaysOpens_data();
    void helpAlwaysOpens();
    void qtSpeaksTheLocalesLanguage();
};

namespace {

// A drag over the window and its drop, as Qt delivers them; returns whether the window took
// the drag.
bool Drop(TForm1& form, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(450, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return drop.isAccepted();
}

}  // namespace

void Form1InteractionTest::droppedFileBecomesTheSource_data() {
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one file") << QStringList{"a.txt"} << true;
    QTest::newRow("a folder") << QStringList{"folder"} << false;
    QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << false;
    QTest::newRow("a file that is gone") << QStringList{"gone.txt"} << false;
    QTest::newRow("a web address") << QStringList{"https://example.org/a.txt"} << false;
}

void Form1InteractionTest::droppedFileBecomesTheSource() {
    QFETCH(QStringList, dropped);
    QFETCH(bool, taken);
    TempDir dir;
    WriteSource(dir / "a.txt", 3);
    WriteSource(dir / "b.txt", 3);
    WriteSource(dir / "earlier.txt", 3);
    fs::create_directory(dir / "folder");
    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls << (name.startsWith("https:") ? QUrl(name)
                                           : QUrl::fromLocalFile(Q(dir / name.toStdString())));
    TForm1 form;
    form.show();
    ChooseInDialog(form, Q(dir / "earlier.txt"));
    QCOMPARE(Drop(form, urls), taken);
    const QString expected = Q(dir / (taken ? "a.txt" : "earlier.txt"));
    QCOMPARE(form.Edit1->text(), expected);

    // The dropped file is what the next compile reads.
    NewDictionaries made;
    WaitForFreshSecond();
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{1});
}

// A file dropped on a field chooses the source too, rather than landing in it as text.
void Form1InteractionTest::editsLeaveDropsToTheWindow() {
    TForm1 form;
    QVERIFY(form.acceptDrops());
    for (QWidget* edit : form.findChildren<QWidget*>()) {
        if (edit->window() != &form) continue;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(edit))
            QVERIFY2(!memo->viewport()->acceptDrops(), qPrintable(edit->objectName()));
        if (qobject_cast<QLineEdit*>(edit) || qobject_cast<QPlainTextEdit*>(edit))
            QVERIFY2(!edit->acceptDrops(), qPrintable(edit->objectName()));
    }
}

void Form1InteractionTest::focusReturnsToTheCompileButton_data() {
    QTest::addColumn<bool>("userMovesFocus");
    QTest::newRow("focus left alone") << false;
    QTest::newRow("focus moved to Edit2 meanwhile") << true;
}

// Space on the focused compile button compiles; disabling it moves the focus on, and it comes
// back with the button, unless the user put it somewhere else meanwhile.
void Form1InteractionTest::focusReturnsToTheCompileButton() {
    QFETCH(bool, userMovesFocus);
    TempDir dir;
    WriteSource(dir / "source.txt", userMovesFocus ? 100000 : 3);
    NewDictionaries made;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ChooseInDialog(form, Q(dir / "source.txt"));
    form.Button2->setFocus();
    WaitForFreshSecond();
    QTest::keyClick(form.Button2, Qt::Key_Space);
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.focusWidget() != form.Button2);
    if (userMovesFocus) form.Edit2->setFocus();
    QVERIFY(WaitForCompileEnd(form, 120000));
    QCOMPARE(made.Added().size(), std::size_t{1});
    QCOMPARE(form.focusWidget(), userMovesFocus ? static_cast<QWidget*>(form.Edit2)
                                                : static_cast<QWidget*>(form.Button2));
    if (userMovesFocus) return;
    // And the next Space compiles again.
    WaitForFreshSecond();
    QTest::keyClick(form.Button2, Qt::Key_Space);
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{2});
}

// A path typed into the dialog's file name field and confirmed with Enter while its completion
// shows: the dialog closes under the popup. No popup is left, and the very next click on the
// compile button compiles.
void Form1InteractionTest::typedPathAndEnterLeaveNoPopup() {
    TempDir dir;
    WriteSource(dir / "source.txt", 3);
    NewDictionaries made;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    bool popupShown = false;
    QTimer::singleShot(0, form.OpenDialog1, [&] {
        auto* name = form.OpenDialog1->findChild<QLineEdit*>("fileNameEdit");
        if (name != nullptr && name->completer() != nullptr) {
            name->setText(Q(dir / "source.txt"));
            name->completer()->setCompletionPrefix(Q(dir / "sou"));
            name->completer()->complete();
            popupShown =
                QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
        }
        form.OpenDialog1->selectFile(Q(dir / "source.txt"));
        static_cast<QDialog*>(form.OpenDialog1)->accept();
    });
    form.Button1->click();
    QVERIFY(popupShown);
    QCOMPARE(form.Edit1->text(), Q(dir / "source.txt"));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    WaitForFreshSecond();
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{1});
}

void Form1InteractionTest::helpAlwaysOpens_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("ownWindow");
    // xdg-open's exit status: 0 the page is open, 3 no program for it was found.
    QTest::newRow("the desktop opens it") << "exit 0" << false;
    QTest::newRow("no program for the page") << "exit 3" << true;
    QTest::newRow("the opener crashes") << "kill -SEGV $$" << true;
    QTest::newRow("no opener at all") << "" << true;
}

void Form1InteractionTest::helpAlwaysOpens() {
    QFETCH(QString, opener);
    QFETCH(bool, ownWindow);
    TempDir dir;
    if (!opener.isEmpty()) {
        const fs::path script = dir / "xdg-open";
        WriteFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + (dir / "asked").string() + "'\n" +
                              opener.toStdString() + "\n");
        fs::permissions(script, fs::perms::owner_all);
    }
    // Only this folder on the path: no desktop's opener, no browser Qt could find instead.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", QByteArray::fromStdString(dir.path().string()));
    qunsetenv("BROWSER");
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        if (!browser.isNull()) qputenv("BROWSER", browser);
    });
    TForm1 form;
    form.show();
    form.Button3->click();
    const QString page = tolvek::app::HelpPagePath();
    if (!opener.isEmpty()) {
        QTRY_VERIFY(fs::exists(dir / "asked"));
        QCOMPARE(QString::fromStdString(ReadFile(dir / "asked")), page);
    }
    auto shown = [&form] {
        auto* browser = form.findChild<QTextBrowser*>("HelpWindow");
        return browser != nullptr && browser->isVisible() ? browser : nullptr;
    };
    if (!ownWindow) {
        QTest::qWait(500);
        QVERIFY(shown() == nullptr);
        return;
    }
    QTRY_VERIFY(shown() != nullptr);
    QCOMPARE(shown()->source(), QUrl::fromLocalFile(page));
    QVERIFY(shown()->isWindow());
    QVERIFY(!shown()->toPlainText().isEmpty());
    // A second press shows the same window again.
    shown()->close();
    form.Button3->click();
    QTRY_VERIFY(shown() != nullptr);
    QCOMPARE(form.findChildren<QTextBrowser*>().size(), 1);
}

// Under a Russian locale the file dialog and the edits' context menus are Russian.
void Form1InteractionTest::qtSpeaksTheLocalesLanguage() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY(tolvek::app::InstallQtTranslations(*qApp));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Перейти к:"));
    QLineEdit edit;
    edit.setText("text");
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    QVERIFY2(texts.contains("&Копировать\tCtrl+C") || texts.join(' ').contains("Копировать"),
             qPrintable(texts.join(" | ")));
    QVERIFY2(!texts.join(' ').contains("Copy"), qPrintable(texts.join(" | ")));
}

QTEST_MAIN(Form1InteractionTest)
#include "form1_interaction_test.moc"
