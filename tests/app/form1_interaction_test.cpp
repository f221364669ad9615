// What a person does with the window besides filling it in: dropping a file on it, compiling
// from the keyboard, typing a path into the open-file dialog, asking for help, and reading
// Qt's own dialogs and menus in their language.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <fstream>

#include "app/form1.h"
#include "app/qt_translations.h"
#include "self_named_sources.h"
#include "test_support.h"
#include "window/help_page.h"
#include "window_test_support.h"

namespace fs = std::filesystem;
using tolvek::app::TForm1;
using namespace tolvek::test;

class Form1InteractionTest : public QObject {
    Q_OBJECT
  private slots:
    void droppedFileBecomesTheSource_data();
    void droppedFileBecomesTheSource();
    void longSourcePathShowsTheFileName();
    void filledFieldsFollowTheNextSource();
    void editsLeaveDropsToTheWindow();
    void focusReturnsToTheCompileButton_data();
    void focusReturnsToTheCompileButton();
    void enterClicksOnlyTheFocusedButton();
    void typedPathAndEnterLeaveNoPopup();
    void helpAlwaysOpens_data();
    void helpAlwaysOpens();
    void qtSpeaksTheLocalesLanguage();
    void fileDialogShowsNoEnglish();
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
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    ChooseInDialog(form, Q(dir / "earlier.txt"));
    QCOMPARE(Drop(form, urls), taken);
    const QString expected = Q(dir / (taken ? "a.txt" : "earlier.txt"));
    QCOMPARE(form.Edit1->text(), expected);

    // The dropped file is what the next compile reads.
    form.Button2->click();
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{1});
}

// A path longer than the field shows its end, the file's name, after the field had shown the
// start of another.
void Form1InteractionTest::longSourcePathShowsTheFileName() {
    TempDir dir;
    const fs::path folder = dir / std::string(60, 'f');
    fs::create_directory(folder);
    WriteSource(folder / "source.txt", 3);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Edit1->setText(Q(folder) + "/");
    form.Edit1->home(false);
    QVERIFY(Drop(form, {QUrl::fromLocalFile(Q(folder / "source.txt"))}));
    QCOMPARE(form.Edit1->text(), Q(folder / "source.txt"));
    QVERIFY(form.Edit1->fontMetrics().horizontalAdvance(form.Edit1->text()) > form.Edit1->width());
    // Painting scrolls the field to its cursor; the cursor stands after the file's name, in
    // the field.
    form.Edit1->grab();
    QCOMPARE(form.Edit1->cursorPosition(), form.Edit1->text().size());
    const QRect cursor = form.Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(form.Edit1->rect().contains(cursor.center()),
             qPrintable(QString("cursor at %1, field %2 wide")
                            .arg(cursor.center().x())
                            .arg(form.Edit1->width())));
}

// What the window filled in from one dictionary is replaced by the next one's, or emptied
// when that one names nothing; a field the user typed into keeps the user's text.
void Form1InteractionTest::filledFieldsFollowTheNextSource() {
    TempDir dir;
    const SelfNamedSources sources(dir.path());
    const QString ifo = Q(sources.stardict);
    const QUrl dsl = QUrl::fromLocalFile(Q(sources.dsl));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto fields = [&form] {
        return QStringList{form.Edit2->text(), form.Edit3->text(), form.Memo1->toPlainText()};
    };
    ChooseInDialog(form, ifo);
    QCOMPARE(fields(), (QStringList{"Stardicter", "Slovník cizích slov", "Jedna\ndvě"}));
    QVERIFY(Drop(form, {dsl}));
    QCOMPARE(fields(), (QStringList{"", "Мой словарь", ""}));
    ChooseInDialog(form, ifo);
    form.Edit2->setFocus();
    form.Edit2->selectAll();
    QTest::keyClicks(form.Edit2, "Petr");
    QVERIFY(Drop(form, {dsl}));
    QCOMPARE(fields(), (QStringList{"Petr", "Мой словарь", ""}));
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
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("userMovesFocus");
    QTest::newRow("Space, focus left alone") << int(Qt::Key_Space) << false << false;
    QTest::newRow("Enter, focus left alone") << int(Qt::Key_Return) << false << false;
    QTest::newRow("keypad Enter, focus left alone") << int(Qt::Key_Enter) << true << false;
    QTest::newRow("Space, focus moved to Edit2 meanwhile") << int(Qt::Key_Space) << false << true;
}

// Space or Enter on the focused compile button compiles (Enter as on Windows); disabling it
// moves the focus on, and it comes back with the button, unless the user put it somewhere
// else meanwhile.
void Form1InteractionTest::focusReturnsToTheCompileButton() {
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, userMovesFocus);
    const auto press = [&](QWidget* on) {
        QTest::keyClick(on, static_cast<Qt::Key>(key),
                        keypad ? Qt::KeypadModifier : Qt::NoModifier);
    };
    TempDir dir;
    WriteSource(dir / "source.txt", userMovesFocus ? 100000 : 3);
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ChooseInDialog(form, Q(dir / "source.txt"));
    form.Button2->setFocus();
    press(form.Button2);
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.focusWidget() != form.Button2);
    if (userMovesFocus) form.Edit2->setFocus();
    QVERIFY(WaitForCompileEnd(form, 120000));
    QCOMPARE(made.Added().size(), std::size_t{1});
    QCOMPARE(form.focusWidget(), userMovesFocus ? static_cast<QWidget*>(form.Edit2)
                                                : static_cast<QWidget*>(form.Button2));
    if (userMovesFocus) return;
    // And the next press compiles again.
    press(form.Button2);
    QVERIFY(WaitForCompileEnd(form, 30000));
    QCOMPARE(made.Added().size(), std::size_t{2});
}

// Enter clicks whichever button has the focus, and only a button: in a field it does nothing,
// for no button is the window's default.
void Form1InteractionTest::enterClicksOnlyTheFocusedButton() {
    TempDir dir;
    WriteSource(dir / "source.txt", 3);
    WindowDictionaries made;
    TForm1 form(made.Services());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ChooseInDialog(form, Q(dir / "source.txt"));
    for (QWidget* field : std::initializer_list<QWidget*>{form.Edit2, form.CheckBox1, form.Logs}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY2(form.Button2->isEnabled(), qPrintable(field->objectName()));
    }
    QVERIFY(made.Added().empty());
    // Enter on the file button opens the dialog.
    bool dialogOpened = false;
    QTimer::singleShot(0, form.OpenDialog1, [&] {
        dialogOpened = form.OpenDialog1->isVisible();
        form.OpenDialog1->reject();
    });
    form.Button1->setFocus();
    QTest::keyClick(form.Button1, Qt::Key_Return);
    QVERIFY(dialogOpened);
    QCOMPARE(form.Edit1->text(), Q(dir / "source.txt"));
}

// A path typed into the dialog's file name field and confirmed with Enter while its completion
// shows: the dialog closes under the popup. No popup is left, and the very next click on the
// compile button compiles.
void Form1InteractionTest::typedPathAndEnterLeaveNoPopup() {
    TempDir dir;
    WriteSource(dir / "source.txt", 3);
    WindowDictionaries made;
    TForm1 form(made.Services());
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
    const QString page = tolvek::test::Q(tolvek::window::HelpPagePath());
    // The opener writes the page it was asked for after creating the file: what counts is the
    // written content, which the file may not hold yet when it first appears.
    if (!opener.isEmpty()) QTRY_COMPARE(QString::fromStdString(ReadFile(dir / "asked")), page);
    auto shown = [&form] {
        auto* browser = form.findChild<QTextBrowser*>("HelpWindow");
        return browser != nullptr && browser->isVisible() ? browser : nullptr;
    };
    if (!ownWindow) {
        // Once the desktop's opener has ended and the window has heard of it.
        QTRY_VERIFY(form.findChildren<QProcess*>().isEmpty());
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

namespace {

// Every text the open-file dialog shows of its own: captions, hints, the file types, the
// menus' entries, the columns' titles and the kind of each file listed (not the files' names,
// sizes and dates, nor the folders' paths), each with where it stands.
QStringList DialogTexts(QFileDialog& dialog) {
    QStringList texts;
    const auto add = [&texts](const QObject* where, const QString& text) {
        if (!text.isEmpty()) texts << where->objectName() + ": " + text;
    };
    add(&dialog, dialog.windowTitle());
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        add(widget, widget->toolTip());
        add(widget, widget->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(widget)) add(widget, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(widget, button->text());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) add(widget, edit->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(widget);
            combo && combo->objectName() != "lookInCombo")
            for (int i = 0; i < combo->count(); ++i)
                add(widget, combo->itemText(i));
    }
    for (QAction* action : dialog.findChildren<QAction*>()) {
        add(action, action->text());
        add(action, action->toolTip());
    }
    auto* files = dialog.findChild<QTreeView*>("treeView");
    if (files == nullptr) return texts << "no list of files";
    const QAbstractItemModel* model = files->model();
    for (int column = 0; column < model->columnCount(files->rootIndex()); ++column)
        add(files, model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(files->rootIndex()); ++row)
        add(files, model->index(row, 2, files->rootIndex()).data().toString());
    return texts;
}

}  // namespace

// Under a Russian locale nothing the open-file dialog says of its own is English: not its
// captions, hints and menus, nor the kind it gives a folder or a file. (Dates and sizes take
// the system's locale.)
void Form1InteractionTest::fileDialogShowsNoEnglish() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY(tolvek::app::InstallQtTranslations(*qApp));
    TempDir dir;
    fs::create_directory(dir / "folder");
    WriteSource(dir / "source.txt", 1);
    TForm1 form;
    form.show();
    QStringList texts;
    bool filled = false;
    QTimer::singleShot(0, form.OpenDialog1, [&] {
        form.OpenDialog1->setDirectory(Q(dir.path()));
        form.OpenDialog1->setViewMode(QFileDialog::Detail);
        auto* files = form.OpenDialog1->findChild<QTreeView*>("treeView");
        // The list fills in the background, the kinds after the names.
        const auto listed = [&] {
            const QAbstractItemModel* model = files->model();
            if (model->rowCount(files->rootIndex()) < 2) return false;
            for (int row = 0; row < model->rowCount(files->rootIndex()); ++row)
                if (model->index(row, 2, files->rootIndex()).data().toString().isEmpty())
                    return false;
            return true;
        };
        filled = files != nullptr && QTest::qWaitFor(listed, 10000);
        texts = DialogTexts(*form.OpenDialog1);
        form.OpenDialog1->reject();
    });
    form.Button1->click();
    QVERIFY(filled);
    QStringList english;
    for (const QString& text : texts)
        if (text.section(": ", 1).contains(QRegularExpression("[A-Za-z]"))) english << text;
    QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
    QVERIFY2(texts.size() > 20, qPrintable(texts.join('\n')));
    QVERIFY2(texts.contains("treeView: Папка"), qPrintable(texts.join('\n')));
}

QTEST_MAIN(Form1InteractionTest)
#include "form1_interaction_test.moc"
