// A text browser in a window of its own, reused for every help page.
#include "platform/widgets/helpwindow.h"

#include "platform/widgets/named.h"

#include <QApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace bralvo::platform {

namespace {

QPointer<HelpWindow> &current()
{
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fNapoveda"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(760, 600);
    tbHelp = named(new QTextBrowser(this), "tbHelp");
    // Pages link to each other by relative file names; web links are the
    // desktop's.
    tbHelp->setOpenLinks(true);
    tbHelp->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbHelp);
    connect(tbHelp, &QTextBrowser::sourceChanged, this, &HelpWindow::showTitle);
}

HelpWindow *HelpWindow::showPage(const QString &path)
{
    QWidget *owner = QApplication::activeModalWidget();
    QPointer<HelpWindow> &window = current();
    if (window && window->parentWidget() != owner) {
        window->close();  // deleted later
        window.clear();
    }
    if (!window)
        window = new HelpWindow(owner);
    window->openPage(QUrl::fromLocalFile(path));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void HelpWindow::openPage(const QUrl &page)
{
    tbHelp->setSource(page);
    tbHelp->setFocus();
}

void HelpWindow::showTitle()
{
    setWindowTitle(tbHelp->documentTitle());
}

} // namespace bralvo::platform
