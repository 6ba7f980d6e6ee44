// Opening every window the program shows, for checks that read them all
// (captions that fit, pictures on buttons, texts in the language file).
#pragma once

#include "app/shell/tfmain.h"
#include "app/shell/tfmenu.h"
#include "app/bills/tfvyber.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace bralvo::test {

// Calls check on the customers window the item picker opens for a new
// customer (a window of its own, modal, made for this one opening), then
// closes it.
inline void forPickersCustomersWindow(app::TfMain &main, const std::function<void(QWidget &)> &check)
{
    auto *picker = main.findChild<app::TfVyber *>(QStringLiteral("fVyber"));
    if (!picker)
        return;
    picker->pgTriedenie->setCurrentIndex(0);
    picker->setModal(false);
    picker->QDialog::show();  // without its event loop, as the other dialogs
    QCoreApplication::processEvents();
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("fOdberatelia") || !w->isVisible())
                continue;
            watch.stop();
            check(*w);
            w->close();
            return;
        }
    });
    watch.start();
    QTest::mouseClick(picker->bitCreateOdberatel, Qt::LeftButton);
    picker->hide();
}

// Calls check on every window the program shows: the working windows in
// the main window's area, every dialog it keeps (shown without its event
// loop), the customers window the item picker opens, and the start menu.
inline void forEachWindow(app::TfMain &main, const std::function<void(QWidget &)> &check)
{
    for (const char *item : {"menuSpravaUzivatelov", "menuSpravaOdberatelov", "menuSpravaFaktur",
                             "menuPrezrietTabulky", "menuPrezrietGrafy"}) {
        main.menuItem(item)->trigger();
        QCoreApplication::processEvents();
        for (QMdiSubWindow *frame : main.mdiArea()->subWindowList())
            if (frame->isVisible())
                check(*frame->widget());
    }
    for (QDialog *dialog : main.findChildren<QDialog *>()) {
        dialog->setModal(false);
        dialog->show();
        QCoreApplication::processEvents();
        check(*dialog);
        dialog->hide();
    }
    forPickersCustomersWindow(main, check);
    main.ShowFreshStartMenu();
    QCoreApplication::processEvents();
    for (app::TfMenu *menu : main.findChildren<app::TfMenu *>())
        check(*menu);
}

} // namespace bralvo::test
