// Modal windows and the windows they belong to: a modal window opened
// over another is linked to it, and a blocked window coming back brings
// the minimised modal window back with it.
#include "platform/widgets/windowowner.h"
#include "tests/support/modalhelper.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace bralvo::platform;

namespace {

struct ShownMain {
    QWidget window;
    ModalWindowKeeper *keeper = new ModalWindowKeeper(window);
    ShownMain()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(ModalWindowKeeper, ModalWindowWithoutParentBelongsToTheWindowOnTop)
{
    ShownMain main;
    QDialog outer, inner, modeless;
    QWindow *outerOwner = nullptr, *innerOwner = nullptr, *modelessOwner = nullptr;
    bralvo::test::onNextModal([&](QWidget &) {
        outerOwner = outer.windowHandle()->transientParent();
        bralvo::test::onNextModal([&](QWidget &) {
            innerOwner = inner.windowHandle()->transientParent();
            inner.accept();
        });
        inner.exec();
        modeless.show();  // no link: it is not modal
        modelessOwner = modeless.windowHandle()->transientParent();
        modeless.hide();
        outer.accept();
    });
    outer.exec();
    EXPECT_EQ(outerOwner, main.window.windowHandle());
    EXPECT_EQ(innerOwner, outer.windowHandle());
    EXPECT_EQ(modelessOwner, nullptr);
}

// Windows created once as children of the main window (the items window,
// the categories window opened from it): Qt links each to the main
// window, and a window manager took the two for siblings. Opened later
// over no other modal window, the window belongs to its parent again.
TEST(ModalWindowKeeper, ModalWindowWithParentBelongsToTheModalWindowUnderIt)
{
    ShownMain main;
    QDialog items(&main.window), categories(&main.window);
    QWindow *overItems = nullptr, *alone = nullptr;
    bralvo::test::onNextModal([&](QWidget &) {
        bralvo::test::onNextModal([&](QWidget &) {
            overItems = categories.windowHandle()->transientParent();
            categories.reject();
        });
        categories.exec();
        items.reject();
    });
    items.exec();
    bralvo::test::onNextModal([&](QWidget &) {
        alone = categories.windowHandle()->transientParent();
        categories.reject();
    });
    categories.exec();
    EXPECT_EQ(overItems, items.windowHandle());
    EXPECT_EQ(alone, main.window.windowHandle());
}

TEST(ModalWindowKeeper, BlockedWindowComingBackBringsTheMinimisedModalWindowBack)
{
    enum class Back { Activated, Restored };
    for (const Back back : {Back::Activated, Back::Restored}) {
        SCOPED_TRACE(back == Back::Activated ? "activated" : "restored");
        ShownMain main;
        QDialog modal(&main.window);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
        modal.showMinimized();
        if (back == Back::Activated) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&main.window, &activate);
        } else {
            main.window.showMinimized();
            main.window.showNormal();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !modal.isMinimized(); }, 1000));
        EXPECT_FALSE(main.window.isMinimized());
        modal.hide();
    }
}

// A modal window over a parentless modal one (a search dialog over the
// print preview): the preview shown again by the window manager was
// linked to the dialog over it, each the other's owner, and every walk up
// the owners (the window manager's restore, Qt's own) never ended.
TEST(ModalWindowKeeper, NoWindowBecomesItsOwnOwner)
{
    ShownMain main;
    QDialog preview;
    QWindow *ownerAfterRestore = nullptr;
    bralvo::test::onNextModal([&](QWidget &) {
        QDialog dialog(&preview);
        dialog.setWindowModality(Qt::ApplicationModal);
        bralvo::test::onNextModal([&](QWidget &) {
            preview.showMinimized();
            preview.showNormal();  // shown again, as the window manager does
            QApplication::processEvents();
            ownerAfterRestore = preview.windowHandle()->transientParent();
            EXPECT_EQ(OwnerWindowFor(preview, &main.window), &main.window);
            EXPECT_FALSE(SetTransientOwner(preview, dialog));
            EXPECT_EQ(preview.windowHandle()->transientParent(), main.window.windowHandle());
            dialog.accept();
        });
        dialog.exec();
        preview.accept();
    });
    preview.exec();
    EXPECT_EQ(ownerAfterRestore, main.window.windowHandle());
}

// A minimised window that blocks nothing stays down when another window
// is activated.
TEST(ModalWindowKeeper, NothingComesBackWithoutABlockedWindow)
{
    ShownMain main;
    QDialog other;
    other.show();
    other.showMinimized();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&main.window, &activate);
    QApplication::processEvents();
    EXPECT_TRUE(other.isMinimized());
}

TEST(WindowOwner, PlainWindowBecomesADialogWithItsButtonsAndState)
{
    QWidget window(nullptr, Qt::Window);
    window.setWindowState(Qt::WindowMaximized);
    MakeDialogType(window);
    EXPECT_EQ(window.windowType(), Qt::Dialog);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));

    QWidget tool(nullptr, Qt::Tool);
    MakeDialogType(tool);
    EXPECT_EQ(tool.windowType(), Qt::Tool);
}

TEST(WindowOwner, OwnerIsNeverTheWindowItself)
{
    QWidget main;
    main.show();
    QApplication::setActiveWindow(&main);
    QDialog dialog;
    EXPECT_EQ(OwnerWindowFor(dialog), &main);
    EXPECT_EQ(OwnerWindowFor(main, &main), nullptr);
    QWidget hidden;
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(OwnerWindowFor(dialog, &hidden), nullptr);  // a hidden window owns nothing
}
