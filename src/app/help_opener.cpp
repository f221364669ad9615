#include "app/help_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include "window/help_page.h"
#include "window/window_texts.h"

namespace tolvek::app {
namespace {

const char kHelpWindowName[] = "HelpWindow";

}  // namespace

void ShowHelpInWindow(QWidget* owner, const QString& page) {
    auto* browser = owner->findChild<QTextBrowser*>(QString::fromLatin1(kHelpWindowName),
                                                    Qt::FindDirectChildrenOnly);
    if (browser == nullptr) {
        browser = new QTextBrowser(owner);
        browser->setObjectName(QString::fromLatin1(kHelpWindowName));
        browser->setWindowFlag(Qt::Window);
        browser->setOpenExternalLinks(true);
        browser->resize(640, 480);
    }
    if (QFileInfo(page).isFile()) {
        browser->setSource(QUrl::fromLocalFile(page));
        browser->setWindowTitle(browser->documentTitle().isEmpty() ? owner->windowTitle()
                                                                   : browser->documentTitle());
    } else {
        browser->setPlainText(
            QString::fromStdString(windowtext::HelpPageNotFound(page.toStdString())));
        browser->setWindowTitle(owner->windowTitle());
    }
    browser->show();
    browser->raise();
    browser->activateWindow();
}

void OpenHelpPage(QWidget* owner, const QString& page) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) ShowHelpInWindow(owner, page);
        return;
    }
    // xdg-open says by its exit status whether the desktop could open the page; Qt's own
    // launcher starts it detached and never learns.
    auto* process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, owner,
                     [owner, page, process](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             ShowHelpInWindow(owner, page);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, owner,
                     [owner, page, process](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         ShowHelpInWindow(owner, page);
                         process->deleteLater();
                     });
    process->start(opener, {page});
}

}  // namespace tolvek::app
