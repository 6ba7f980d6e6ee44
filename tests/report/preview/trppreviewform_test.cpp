// The preview window over a test store: buttons by the report's
// options, the export menu from the registered filters, the zoom and
// page boxes, the status bar, the right-click menu, full screen and Esc
// during a preparation, the tool bar's pictures and MDI sub-windows.
#include "teststore.h"

#include "platform/registryini.h"
#include "report/model/trpoptions.h"
#include "report/model/trpresources.h"
#include "report/preview/trpcombobox.h"
#include "report/preview/trppreviewform.h"
#include "report/preview/trptbpanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace bralvo::report;
using bralvo::report::testing::StoreReport;

namespace {

// An export filter known by a class name of our choosing.
class NamedFilter : public TrpCustomExportFilter {
public:
    // The filter carries the chosen class name with TrpCustomExportFilter's class as its parent.
    // Code that looks filters up by class therefore sees it as an export filter of that name.
    NamedFilter(const QString &className, const QString &description) : m_description(description)
    {
        m_info.name = className;
        m_info.parent = &TrpCustomExportFilter::staticClass();
    }
    const bralvo::platform::ClassInfo &classInfo() const override { return m_info; }
    // The description becomes the export menu item's text, followed by "...".
    QString GetDescription() const override { return m_description; }
    // Exporting does nothing here. The store's exportCalls counts the exports made through the
    // preview.
    void ExportObject(TrpReportComponent *) override {}

private:
    bralvo::platform::ClassInfo m_info;
    QString m_description;
};

// The program's tool set. pbNoFullScreen is the bit that leaves out the full-screen button.
constexpr int programButtons = (1 << pbPrint) | (1 << pbExport) | (1 << pbZoom) | (1 << pbFind) |
                               (1 << pbPageSetup) | (1 << pbTools) | (1 << pbNavigator) | (1 << pbExportQuick) |
                               (1 << pbNoFullScreen);

std::unique_ptr<NamedFilter> pdfFilter()
{
    // "TrpPDFExport" is the class name the form takes for its quick PDF button and for PdfExport.
    // A filter counts only while the returned object lives, so each test keeps it until the form
    // has been built and checked.
    return std::make_unique<NamedFilter>(QStringLiteral("TrpPDFExport"), QStringLiteral("PDF file"));
}

std::unique_ptr<NamedFilter> dotMatrixFilter()
{
    // The dot-matrix filter on its own brings neither the export button nor a menu item.
    return std::make_unique<NamedFilter>(QStringLiteral("TrpDotMatrixExport"), QStringLiteral("Dot-matrix"));
}

struct FormFixture {
    QTemporaryDir dir;
    StoreReport r;
    std::unique_ptr<TrpPreviewForm> form;
    // Pages, buttons and options are set before the form is built and Init runs.
    // SetMaximized(false) keeps the window at its normal size, which the size and restore tests
    // rely on. Passing an explicit iniFile lets two fixtures share saved state.
    FormFixture(int pages, int buttons, const QString &iniFile = QString())
    {
        // Window state goes to a file of the test, not the user's store.
        r.report->SetIniFile(iniFile.isEmpty() ? dir.path() + QStringLiteral("/preview.ini") : iniFile);
        r.store->addPages(pages);
        r.report->PreviewOptions()->SetButtons(buttons);
        r.report->PreviewOptions()->SetMaximized(false);
        form = std::make_unique<TrpPreviewForm>(r.report.get());
        form->PreviewControl()->SetReport(r.report.get(), r.store);
        form->Init();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    TrpPreview &preview() { return *form->PreviewControl(); }
};

QStringList visibleButtons(const TrpPreviewForm &form)
{
    QStringList names;
    // isHidden is true only for buttons the form hid itself, so the list does not depend on
    // whether the tool bar is on screen. Sorting makes the order of the children irrelevant.
    for (QToolButton *b : form.ToolBar->findChildren<QToolButton *>()) {
        if (!b->isHidden())
            names << b->objectName();
    }
    names.sort();
    return names;
}

QStringList menuTexts(const QMenu *menu, int from = 0)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    // from skips the menu's first actions; the right-menu test passes 3.
    for (int i = from; i < actions.size(); ++i)
        texts << actions.at(i)->text();
    return texts;
}

} // namespace

TEST(TrpPreviewForm, ProgramButtonSetShowsOnlyItsCommands)
{
    auto pdf = pdfFilter();
    auto dmp = dotMatrixFilter();
    FormFixture f(3, programButtons);
    QStringList expected = {"CancelB", "ExportB", "FindB", "FirstB", "LastB", "NextB", "PageSettingsB",
                            "PdfB",    "PrintB",  "PriorB", "ZoomMinusB", "ZoomPlusB"};
    expected.sort();
    // pbNavigator brings the four page buttons and pbZoom the two zoom buttons. CancelB shows as
    // well, and no full-screen button does.
    EXPECT_EQ(visibleButtons(*f.form), expected);
    EXPECT_FALSE(f.form->Sep3->isHidden()); // the zoom box
    EXPECT_FALSE(f.form->Sep4->isHidden()); // the page box
    // Only the PDF filter is listed; the dot-matrix filter is left out.
    EXPECT_EQ(menuTexts(f.form->ExportPopup), QStringList{QStringLiteral("PDF file...")});
    EXPECT_EQ(f.form->PdfExport(), pdf.get());
    // No full-screen button, but F11 still switches, and a double click
    // on the pages switches back.
    QTest::keyClick(f.form->PreviewControl(), Qt::Key_F11);
    EXPECT_TRUE(f.form->FullScreen());
    EXPECT_TRUE(f.form->ToolBar->isHidden());
    EXPECT_TRUE(f.form->StatusBar->isHidden());
    QTest::mouseDClick(f.preview().Workspace()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(f.form->FullScreen());
    EXPECT_FALSE(f.form->ToolBar->isHidden());
}

// A preview window of its own goes to the task bar with the program and
// brings it back when it is activated again.
TEST(TrpPreviewForm, MinimisingMinimisesTheApplicationAndActivatingRestoresIt)
{
    FormFixture f(1, programButtons);
    QWidget main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Minimising the preview window takes the program's other top-level window down too. A
    // WindowActivate sent to the preview then restores both.
    f.form->showMinimized();
    EXPECT_TRUE(main.isMinimized());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(f.form.get(), &activate);
    EXPECT_FALSE(f.form->isMinimized());
    EXPECT_FALSE(main.isMinimized());
}

// Restoring brought every window of the program back un-maximised, also
// those the user had minimised before: the program comes back as it was.
TEST(TrpPreviewForm, RestoringBringsTheApplicationBackAsItWas)
{
    enum class Restore { Activate, ShowNormal };
    for (const Restore restore : {Restore::Activate, Restore::ShowNormal}) {
        SCOPED_TRACE(restore == Restore::Activate ? "activated" : "shown normal");
        FormFixture f(1, programButtons);
        // main starts maximised, normal in its normal state, and down is minimised by the user
        // before the preview goes down.
        QWidget main, normal, down;
        main.showMaximized();
        normal.show();
        down.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        down.showMinimized();
        f.form->showMinimized();
        EXPECT_TRUE(main.isMinimized());
        EXPECT_TRUE(normal.isMinimized());
        if (restore == Restore::Activate) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(f.form.get(), &activate);
        } else {
            f.form->showNormal();
        }
        EXPECT_FALSE(f.form->isMinimized());
        // WindowActive is masked out because which window is active is up to the window system.
        // main returns maximised, normal returns un-maximised, and down stays minimised.
        EXPECT_EQ(main.windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
        EXPECT_EQ(normal.windowState() & ~Qt::WindowActive, Qt::WindowNoState);
        EXPECT_TRUE(down.isMinimized());
    }
}

// The main window came back maximised, but the bill list inside it (an
// inner window) no longer was: the inner windows come back as they were.
TEST(TrpPreviewForm, RestoringBringsTheInnerWindowsBackAsTheyWere)
{
    enum class Restore { Activate, ShowNormal };
    for (const Restore restore : {Restore::Activate, Restore::ShowNormal}) {
        SCOPED_TRACE(restore == Restore::Activate ? "activated" : "shown normal");
        FormFixture f(1, programButtons);
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        QMdiSubWindow *list = area->addSubWindow(new QWidget);
        QMdiSubWindow *other = area->addSubWindow(new QWidget);
        main.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        // Two sub-windows: list maximised and active, other in its normal state, both set before
        // the preview is minimised.
        other->showNormal();
        list->showMaximized();
        area->setActiveSubWindow(list);
        ASSERT_TRUE(list->isMaximized());
        f.form->showMinimized();
        EXPECT_TRUE(main.isMinimized());
        if (restore == Restore::Activate) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(f.form.get(), &activate);
        } else {
            f.form->showNormal();
        }
        // Lets the queued state changes of the restore finish before the sub-windows are checked.
        QApplication::processEvents();
        EXPECT_EQ(main.windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
        EXPECT_TRUE(list->isMaximized());
        EXPECT_FALSE(list->isMinimized());
        EXPECT_FALSE(other->isMinimized());
    }
}

TEST(TrpPreviewForm, ExportButtonNeedsAFilterBesideTheDotMatrixOne)
{
    struct Case {
        const char *name;
        bool pdf, dotMatrix;
        bool exportShown, pdfShown;
    } cases[] = {
        {"none", false, false, false, false},
        {"dot-matrix only", false, true, false, false},
        {"pdf", true, false, true, true},
        {"both", true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto pdf = c.pdf ? pdfFilter() : nullptr;
        auto dmp = c.dotMatrix ? dotMatrixFilter() : nullptr;
        FormFixture f(1, programButtons);
        EXPECT_EQ(!f.form->ExportB->isHidden(), c.exportShown);
        EXPECT_EQ(!f.form->PdfB->isHidden(), c.pdfShown);
    }
    // Without pbExportQuick the PDF filter is listed but has no button.
    auto pdf = pdfFilter();
    // The same tool set without pbExportQuick.
    FormFixture f(1, programButtons & ~(1 << pbExportQuick));
    EXPECT_TRUE(f.form->PdfB->isHidden());
    EXPECT_FALSE(f.form->ExportB->isHidden());
}

TEST(TrpPreviewForm, ExportMenuAndQuickPdfExportThroughThePreview)
{
    auto pdf = pdfFilter();
    FormFixture f(2, programButtons);
    // The menu item and the PDF button each export once through the preview into the store.
    f.form->ExportPopup->actions().at(0)->trigger();
    EXPECT_EQ(f.r.store->exportCalls, 1);
    f.form->PdfB->click();
    EXPECT_EQ(f.r.store->exportCalls, 2);
}

TEST(TrpPreviewForm, ZoomBoxTakesPercentagesAndModes)
{
    FormFixture f(2, programButtons);
    QLineEdit *edit = f.form->ZoomCB->lineEdit();
    edit->clear();
    // The typed text, with a space before the sign, is read as 150 percent. After the queued
    // update the box shows it without the space.
    QTest::keyClicks(edit, QStringLiteral("150 %"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.preview().Zoom(), 1.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.form->ZoomCB->currentText(), QStringLiteral("150%"));
    // Entry 7 of the list is whole page. The box then shows the resulting zoom rounded to a whole
    // percent, so a zoom of 0.5689 would read "57%".
    f.form->ZoomCB->setCurrentIndex(7);
    f.form->ZoomCBClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.preview().ZoomMode(), zmWholePage);
    const long percent = std::lround(f.preview().Zoom() * 100);
    EXPECT_EQ(f.form->ZoomCB->currentText(), QString::number(percent) + QStringLiteral("%"));
    const double before = f.preview().Zoom();
    f.form->ZoomPlusB->click();
    // The plus button adds 0.25 to the current zoom and drops the fitted mode for zmDefault.
    EXPECT_DOUBLE_EQ(f.preview().Zoom(), before + 0.25);
    EXPECT_EQ(f.preview().ZoomMode(), zmDefault);
}

TEST(TrpPreviewForm, CtrlWheelZoomsTheView)
{
    FormFixture f(2, programButtons);
    f.preview().SetZoom(1.0);
    QWidget *vp = f.preview().Workspace()->viewport();
    // A Ctrl wheel event delivered to the viewport zooms by a tenth, as WheelScroll does. The
    // plain event below scrolls 20 pixels, from 100 to 120.
    QWheelEvent up(QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &up);
    EXPECT_DOUBLE_EQ(f.preview().Zoom(), 1.1);
    QWheelEvent down(QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    f.preview().Workspace()->SetVertPosition(100);
    QApplication::sendEvent(vp, &down);
    EXPECT_EQ(f.preview().Workspace()->VertPosition(), 120);
}

TEST(TrpPreviewForm, StatusBarAndPageBoxFollowThePage)
{
    FormFixture f(12, programButtons);
    f.preview().GoToPage(3);
    // The status bar and page box show the page numbered from 1. Return in the box with 7 goes to
    // page 7, and the Last button changes the status to 12 of 12.
    EXPECT_EQ(f.form->StatusPanel0->text(), QStringLiteral("Page 3 of 12"));
    EXPECT_EQ(f.form->PageE->text(), QStringLiteral("3"));
    f.form->PageE->setText(QStringLiteral("7"));
    QTest::keyClick(f.form->PageE, Qt::Key_Return);
    EXPECT_EQ(f.preview().CurrentPage(), 7);
    f.form->LastB->click();
    EXPECT_EQ(f.form->StatusPanel0->text(), QStringLiteral("Page 12 of 12"));
}

// A print's progress window disables the preview window while it shows,
// which took the focus from the page area for good: its keys did nothing
// until a click into the page. Keys go in as the window system hands
// them over, to whatever holds the focus.
TEST(TrpPreviewForm, PageKeysWorkAfterTheWindowWasDisabledAndWhateverHasTheFocus)
{
    FormFixture f(3, programButtons);
    QWindow *window = f.form->windowHandle();
    f.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
    // After activation the preview control has the focus, and disabling and enabling the window
    // must leave it there.
    ASSERT_EQ(QApplication::focusWidget(), f.form->PreviewControl());
    f.form->setEnabled(false);
    f.form->setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), f.form->PreviewControl());
    // Keys are sent to the QWindow rather than to a widget, so they reach whatever widget has the
    // focus, as window-system keys do.
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_EQ(f.preview().CurrentPage(), 3) << "after the window was disabled";

    // The page box takes the focus but leaves Ctrl+PgUp to the preview, which goes from page 3 to
    // 2.
    f.form->PageE->setFocus();
    QTest::keyClick(window, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(f.preview().CurrentPage(), 2) << "a key the page box leaves";

    f.preview().GoToPage(3);
    // With no widget focused, Home still reaches the preview.
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_EQ(f.preview().CurrentPage(), 1) << "no control with the focus";
}

TEST(TrpPreviewForm, EscDuringPreparationCancelsAndKeepsTheWindow)
{
    FormFixture f(0, programButtons);
    f.preview().BeginProgress();
    EXPECT_EQ(f.form->CancelB->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(f.form->PrintB->isEnabled());
    // Esc during a preparation terminates the report instead of closing the window. CancelB reads
    // "Cancel" and PrintB stays disabled until EndProgress.
    QTest::keyClick(f.form->PreviewControl(), Qt::Key_Escape);
    EXPECT_TRUE(f.r.report->Terminated());
    EXPECT_TRUE(f.form->isVisible());
    f.form->close(); // refused while running
    EXPECT_TRUE(f.form->isVisible());
    f.r.store->addPages(1);
    f.preview().StepProgress(0);
    f.preview().EndProgress();
    EXPECT_EQ(f.form->CancelB->text(), QStringLiteral("Close"));
    EXPECT_TRUE(f.form->PrintB->isEnabled());
    QWidget *closedBy = nullptr;
    // Once the preparation has ended, Esc closes the window and OnClosePreview receives the form
    // as its sender.
    f.r.report->OnClosePreview = [&closedBy](QWidget *sender) { closedBy = sender; };
    QTest::keyClick(f.form->PreviewControl(), Qt::Key_Escape);
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(closedBy, static_cast<QWidget *>(f.form.get()));  // the window, not the report
}

TEST(TrpPreviewForm, RightMenuMirrorsTheToolBarUpToTheSecondSeparator)
{
    auto pdf = pdfFilter();
    FormFixture f(2, programButtons);
    const QStringList expected = {QStringLiteral("Print"),         QStringLiteral("Export"),
                                  QStringLiteral("Export to PDF"), QStringLiteral("Find"),
                                  QString(),                       QStringLiteral("Zoom In"),
                                  QStringLiteral("Zoom Out")};
    // The menu's first three actions are skipped. From the fourth on it repeats the tool bar's
    // commands, with the empty text standing for the separator between Find and the zoom items.
    EXPECT_EQ(menuTexts(f.form->RightMenu, 3), expected);
    // Index 4 is Export, which carries the filters as its submenu.
    QAction *exportItem = f.form->RightMenu->actions().at(4);
    ASSERT_NE(exportItem->menu(), nullptr);
    EXPECT_EQ(menuTexts(exportItem->menu()), QStringList{QStringLiteral("PDF file...")});
    exportItem->menu()->actions().at(0)->trigger();
    EXPECT_EQ(f.r.store->exportCalls, 1);
    // No drill-down groups: the collapse and expand items are hidden.
    EXPECT_FALSE(f.form->ExpandMI->isVisible());
    // Buttons and their items are enabled together.
    f.preview().BeginProgress();
    // Index 3 is Print, which is disabled along with its button while the preparation runs.
    EXPECT_FALSE(f.form->RightMenu->actions().at(3)->isEnabled());
    f.preview().EndProgress();
}

TEST(TrpPreviewForm, ClosingKeepsTheWindowsPlaceForTheNextWindow)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/state.ini");
    {
        FormFixture f(1, programButtons, ini);
        f.form->setGeometry(30, 40, 900, 500);
        // Closing writes the window's place into the given ini file, where Width is read back as
        // 900. A second window built on that file opens at the saved 900 by 500.
        f.form->close();
    }
    bralvo::platform::IniFileStore store(ini);
    EXPECT_EQ(store.readInteger(QStringLiteral("Form4.TrpPreviewForm"), QStringLiteral("Width"), 0), 900);
    FormFixture next(1, programButtons, ini);
    EXPECT_EQ(next.form->size(), QSize(900, 500));
}

TEST(TrpPreviewForm, EveryToolButtonShowsItsOwnPicture)
{
    auto pdf = pdfFilter();
    const int everyButton = programButtons | (1 << pbLoad) | (1 << pbSave) | (1 << pbOutline) | (1 << pbEdit);
    // Every button bit except pbNoFullScreen, so the full-screen button is among those checked.
    FormFixture f(2, everyButton & ~(1 << pbNoFullScreen));
    const QList<QImage> &images = GetResources().GetPreviewButtonImages();
    ASSERT_EQ(images.size(), 25);
    QStringList without;
    QList<QImage> pictures;
    for (QToolButton *b : f.form->ToolBar->findChildren<QToolButton *>()) {
        if (b == f.form->CancelB)
            continue; // a caption button by design
        // Each button names its picture by its imageIndex property. A button passes only with an
        // icon, icon-only style and at least 30 pixels of alpha above 128, and no two buttons may
        // share a picture.
        const int index = b->property("imageIndex").toInt();
        const QImage picture = images.value(index);
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        if (b->icon().isNull() || opaque < 30 || b->toolButtonStyle() != Qt::ToolButtonIconOnly)
            without << b->objectName();
        EXPECT_FALSE(pictures.contains(picture)) << b->objectName().toStdString() << " repeats a picture";
        pictures << picture;
    }
    EXPECT_TRUE(without.isEmpty()) << without.join(u' ').toStdString();
    EXPECT_FALSE(f.form->CollapseMI->icon().isNull());
    EXPECT_FALSE(f.form->ExpandMI->icon().isNull());
}

TEST(TrpPreviewForm, ZoomBoxShowsTheWholeZoomText)
{
    FormFixture f(1, programButtons);
    QLineEdit *edit = f.form->ZoomCB->lineEdit();
    for (const QString &zoom : {QStringLiteral("100%"), QStringLiteral("200%")}) {
        f.form->ZoomCB->setEditText(zoom);
        QCoreApplication::processEvents();
        // The line edit keeps 2 pixels on each side of its text.
        const QMargins margins = edit->textMargins();
        // The room subtracts the text margins and those 4 pixels from the contents width. Both
        // "100%" and "200%" must fit in it in the edit's font.
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(zoom)) << zoom.toStdString();
    }
}

TEST(TrpPreviewForm, MdiChildPreviewOpensAsSubWindowOfTheProgramsArea)
{
    QMdiArea area;
    area.resize(1000, 750);
    area.show();
    // Previews built from here on with the MDI child option open inside this area, and the loop
    // tries both settings against it.
    SetPreviewMdiArea(&area);
    QTemporaryDir dir;
    for (const bool mdiChild : {true, false}) {
        SCOPED_TRACE(mdiChild ? "MDI child" : "own window");
        StoreReport r;
        r.report->SetIniFile(dir.path() + QStringLiteral("/preview.ini"));
        r.store->addPages(2);
        r.report->PreviewOptions()->SetButtons(programButtons);
        r.report->PreviewOptions()->SetMDIChild(mdiChild);
        int closed = 0;
        r.report->OnClosePreview = [&closed](QWidget *) { ++closed; };
        QPointer<TrpPreviewForm> form = new TrpPreviewForm(r.report.get());
        form->PreviewControl()->SetReport(r.report.get(), r.store);
        form->Init();
        form->Show(false, false);
        // With MDIChild set, the form lives in a sub-window and is not a window itself. Without
        // it, the area gets no sub-window.
        EXPECT_EQ(area.subWindowList().size(), mdiChild ? 1 : 0);
        EXPECT_EQ(form->SubWindow() != nullptr, mdiChild);
        EXPECT_EQ(form->isWindow(), !mdiChild);
        EXPECT_TRUE(form->isVisible());
        // The close button closes the sub-window with the preview.
        form->CancelB->click();
        // The close deletes the form later, so posted deferred deletes run before the QPointer is
        // checked. OnClosePreview fires once and the sub-window is gone as well.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
    // The area is local to this test, so the previews' area is cleared before the area is
    // destroyed.
    SetPreviewMdiArea(nullptr);
}
