// The library's small windows, driven offscreen: the progress window
// with its Cancel, the password prompt of protected definitions, the
// dialog-page window and the hidden parent window.
#include "testreport.h"

#include "platform/component.h"
#include "report/model/trpdialogcontrols.h"
#include "report/model/trpoptions.h"
#include "report/model/trpwindows.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trpdialogform.h"
#include "report/preview/trpdialogformwindow.h"
#include "report/preview/trpparentform.h"
#include "report/preview/trppasswordform.h"
#include "report/preview/trppreview.h"
#include "report/preview/trpprogress.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace bralvo::report;
using bralvo::report::testing::quietReport;

namespace {

// The library's windows installed for one test.
struct InstalledWindows {
    // Installing the library's windows lets the report create its own progress, password and
    // dialog-page windows during the test.
    InstalledWindows() { installReportWindows(); }
    ~InstalledWindows()
    {
        // Resetting to an empty window set and clearing the dialog factory keeps later tests in
        // the same process from reaching windows installed here.
        setReportWindows(TrpReportWindows{});
        setDialogWindowFactory(nullptr);
    }
};

// A shown and active window, as the program's window would be.
struct ActiveWindow {
    // Owned by this struct and freed in its destructor, so a test can free the window early by
    // resetting its holder.
    QWidget *widget = new QWidget;
    ActiveWindow()
    {
        widget->setObjectName(QStringLiteral("TfFaktura"));
        widget->show();
        widget->activateWindow();
        // The window must really be active, because the progress window takes the active window as
        // its owner; a failed wait is reported but does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
    }
    ~ActiveWindow() { delete widget; }
};

// Answers the next modal password form: types Text and presses OK, or
// presses Cancel when Text is empty.
void answerPasswordForm(const QString &text)
{
    // A zero-delay timer fires only once an event loop runs, which here is the modal loop of the
    // password form opened by the following load; that form is then the active modal widget.
    QTimer::singleShot(0, [text] {
        auto *form = qobject_cast<TrpPasswordForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        if (text.isEmpty()) {
            // An empty text answers with Cancel, so the loader gets no password at all.
            QTest::mouseClick(form->CancelB, Qt::LeftButton);
            return;
        }
        QTest::keyClicks(form->PasswordE, text);
        QTest::mouseClick(form->OkB, Qt::LeftButton);
    });
}

// Builds the shared example report, protects it with a password and saves it, giving bytes whose
// load asks for that password.
QByteArray protectedDefinition(const QString &password)
{
    auto report = quietReport();
    bralvo::report::testing::buildExample(*report);
    report->ReportOptions()->SetPassword(password);
    return bralvo::report::testing::saveToBytes(*report);
}

} // namespace

TEST(TrpProgress, DisablesTheActiveWindowWhileItShows)
{
    ActiveWindow main;
    // The check right after construction shows that creating the progress window, before Execute,
    // already disables the active window.
    auto progress = std::make_unique<TrpProgress>();
    EXPECT_FALSE(main.widget->isEnabled());
    // The arguments are the maximum, the message, whether the bar shows and whether Cancel shows.
    progress->Execute(10, QStringLiteral("Preparing page 1"), true, true);
    EXPECT_TRUE(progress->isVisible());
    progress->hide();
    EXPECT_TRUE(main.widget->isEnabled());
}

// The window that was active may be closed and freed while the progress
// window shows; enabling it afterwards must not touch a freed object.
TEST(TrpProgress, ProgressWindowOutlivingTheActiveWindowIsSafe)
{
    auto main = std::make_unique<ActiveWindow>();
    TrpProgress progress;
    progress.Execute(0, QString(), false, true);
    // Frees the formerly active window while the progress window still holds it as the one to
    // enable again.
    main.reset();
    progress.hide();
    // Reaching this line is the check: hiding after the free must not crash.
    SUCCEED();
}

TEST(TrpProgress, ExecuteSetsUpMessageBarAndCancel)
{
    struct Case {
        bool bar, cancel;
        int messageTop;
    };
    // Without the bar the message sits 20 lower, at 35 instead of 15; hiding only Cancel leaves it
    // at 15.
    for (const Case &c : {Case{true, true, 15}, Case{false, true, 35}, Case{true, false, 15}}) {
        SCOPED_TRACE(QStringLiteral("bar %1 cancel %2").arg(c.bar).arg(c.cancel).toStdString());
        TrpProgress progress;
        progress.Execute(40, QStringLiteral("Exporting page 3"), c.bar, c.cancel);
        EXPECT_EQ(progress.LMessage->text(), QStringLiteral("Exporting page 3"));
        EXPECT_EQ(progress.Bar->isVisible(), c.bar);
        EXPECT_EQ(progress.CancelB->isVisible(), c.cancel);
        EXPECT_EQ(progress.LMessage->y(), c.messageTop);
        EXPECT_EQ(progress.Bar->maximum(), 40);
        // Execute starts at position 0 whatever the maximum; SetPosition and Reset then move it to
        // 25 and back to 0.
        EXPECT_EQ(progress.Position(), 0);
        EXPECT_EQ(progress.CancelB->text(), QStringLiteral("Cancel"));
        // The window keeps its 271 by 101 size in every case, whichever parts are hidden.
        EXPECT_EQ(progress.size(), QSize(271, 101));
        progress.SetPosition(25);
        EXPECT_EQ(progress.Position(), 25);
        progress.Reset();
        EXPECT_EQ(progress.Position(), 0);
        EXPECT_FALSE(progress.Terminated());
    }
}

TEST(TrpProgress, CancelStopsTheReportAtItsNextStep)
{
    InstalledWindows windows;
    auto report = quietReport();
    report->BeginProgress(ptExporting);
    // With the windows installed, an exporting progress opens the library's TrpProgress, which the
    // report hands out through ProgressWindow.
    auto *progress = dynamic_cast<TrpProgress *>(report->ProgressWindow());
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    report->StepProgress(ptExporting, 1);
    // Each step writes the page number it was given into the message.
    EXPECT_EQ(progress->LMessage->text(), QStringLiteral("Exporting page 1"));
    EXPECT_FALSE(report->Terminated());

    // Cancel marks the progress window terminated and hides it at once, but the report learns of
    // it only at its next step.
    QTest::mouseClick(progress->CancelB, Qt::LeftButton);
    EXPECT_TRUE(progress->Terminated());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(report->Terminated());
    report->StepProgress(ptExporting, 2);
    // The step after Cancel reads the window's flag and stops the report.
    EXPECT_TRUE(report->Terminated());
    report->EndProgress(ptExporting);
    // Ending the progress drops the window, so ProgressWindow is null again.
    EXPECT_EQ(report->ProgressWindow(), nullptr);
}

// The progress window is transient for the window it belongs to, so a
// window manager keeps it above that window: the preview that prints,
// even while another window is active (a manager may not have handed the
// focus back to the preview when the print dialog closed); without a
// preview, the active window.
TEST(TrpProgress, BelongsToThePreviewThatPrintsElseToTheActiveWindow)
{
    InstalledWindows windows;
    // Both runs build the same preview and active window; the only difference is whether the
    // report is told about the preview, and that decides which window owns the progress.
    for (const bool withPreview : {true, false}) {
        SCOPED_TRACE(withPreview ? "preview" : "no preview");
        auto report = quietReport();
        QWidget previewWindow;
        auto *control = new TrpPreview(&previewWindow);
        previewWindow.show();
        if (withPreview)
            report->SetPreview(control);
        // Made after the preview is shown, so this window, not the preview, is the active one when
        // the progress starts.
        ActiveWindow other;
        QWidget *owner = withPreview ? &previewWindow : other.widget;
        report->BeginProgress(ptPrinting);
        auto *progress = dynamic_cast<TrpProgress *>(report->ProgressWindow());
        ASSERT_NE(progress, nullptr);
        ASSERT_NE(progress->windowHandle(), nullptr);
        EXPECT_EQ(progress->windowHandle()->transientParent(), owner->windowHandle());
        // The owner is disabled while the progress shows and enabled again at EndProgress.
        EXPECT_FALSE(owner->isEnabled());
        report->EndProgress(ptPrinting);
        EXPECT_TRUE(owner->isEnabled());
        // Locals go away in reverse order, so the preview is destroyed before the report;
        // detaching it here leaves the report holding no pointer to it.
        report->SetPreview(nullptr);
    }
}

TEST(TrpProgress, ShowsOnlyWhenTheReportWantsIt)
{
    InstalledWindows windows;
    struct Case {
        bool oldStyle, showProgress, threadSafe;
        TrpProgressType type;
        bool shown;
    };
    // Running shows nothing without old-style progress and a window with it; printing shows one
    // even without it; export with ShowProgress off shows none; thread-safe mode shows none even
    // with old-style progress.
    for (const Case &c : {Case{false, true, false, ptRunning, false}, Case{true, true, false, ptRunning, true},
                          Case{false, true, false, ptPrinting, true}, Case{false, false, false, ptExporting, false},
                          Case{true, true, true, ptRunning, false}}) {
        auto report = quietReport();
        report->SetOldStyleProgress(c.oldStyle);
        report->SetShowProgress(c.showProgress);
        report->EngineOptions()->SetThreadSafeMode(c.threadSafe);
        report->BeginProgress(c.type);
        EXPECT_EQ(report->ProgressWindow() != nullptr, c.shown)
            << c.oldStyle << c.showProgress << c.threadSafe << int(c.type);
        report->EndProgress(c.type);
        // Whether or not a window was made, EndProgress leaves none behind.
        EXPECT_EQ(report->ProgressWindow(), nullptr);
    }
}

TEST(TrpPasswordForm, CaptionsComeFromTheLibraryTexts)
{
    TrpPasswordForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Password"));
    EXPECT_EQ(form.PasswordL->text(), QStringLiteral("Enter the password:"));
    EXPECT_EQ(form.OkB->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.CancelB->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.PasswordE->echoMode(), QLineEdit::Password);
}

TEST(TrpPasswordForm, ProtectedDefinitionLoadsOnlyWithTheRightPassword)
{
    InstalledWindows windows;
    const QByteArray definition = protectedDefinition(QStringLiteral("tajne"));
    struct Case {
        QString typed;
        bool loads;
    };
    // One protected definition is loaded three times: with the right password, with a wrong one,
    // and with an empty answer that presses Cancel.
    for (const Case &c : {Case{"tajne", true}, Case{"zle", false}, Case{"", false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        auto report = quietReport();
        // Queued before the load, since the load blocks in the form's modal loop until the timer
        // answers.
        answerPasswordForm(c.typed);
        bralvo::report::testing::loadFromBytes(*report, definition);
        EXPECT_EQ(report->FindObject(QStringLiteral("Memo1")) != nullptr, c.loads);
        // A refused load leaves "Invalid password" in the error list and no Memo1; an accepted one
        // loads Memo1 and keeps the password in the report options.
        EXPECT_EQ(report->ErrorList().contains(QStringLiteral("Invalid password")), !c.loads);
        if (c.loads) {
            EXPECT_EQ(report->ReportOptions()->Password(), QStringLiteral("tajne"));
        }
    }
}

TEST(TrpDialogForm, ThreadSafeOwnerGivesAnEmptyWindowWithoutParent)
{
    QWidget parent;
    bralvo::platform::Component page;
    // With this tag on the owning page the form is thread-safe: it ignores the parent passed and
    // builds no child widgets.
    page.setTag(kThreadSafeDialogTag);
    TrpDialogForm safe(&page, &parent);
    EXPECT_TRUE(safe.ThreadSafe());
    EXPECT_EQ(safe.parentWidget(), nullptr);
    EXPECT_TRUE(safe.findChildren<QWidget *>().isEmpty());

    page.setTag(0);
    TrpDialogForm normal(&page, &parent);
    EXPECT_FALSE(normal.ThreadSafe());
    EXPECT_EQ(normal.parentWidget(), &parent);
    // A normal form takes the parent passed and a single space as its title, and still has no
    // child widgets.
    EXPECT_EQ(normal.windowTitle(), QStringLiteral(" "));
    EXPECT_TRUE(normal.findChildren<QWidget *>().isEmpty());
}

TEST(TrpDialogForm, UserMayCloseOnlyWhenThePageAllows)
{
    // With no OnCloseQuery set, the form refuses to close, both from close() and from Escape.
    TrpDialogForm form(nullptr);
    form.show();
    EXPECT_FALSE(form.close());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    bool allow = true;
    // Once the query answers true, close() succeeds and hides the form.
    form.OnCloseQuery = [&] { return allow; };
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(TrpDialogForm, ArrowAndTabKeysReachTheWindowFirst)
{
    TrpDialogForm form(nullptr);
    auto *edit = new QLineEdit(&form);
    auto *other = new QLineEdit(&form);
    // A second edit gives Tab somewhere to move focus to, had the form not claimed the key.
    other->move(0, 30);
    form.show();
    edit->setFocus();
    QList<int> keys;
    // The hook sees each key before the focused edit does; only Tab is marked handled, so Down
    // still goes on to the edit.
    form.OnKeyDown = [&](int key, Qt::KeyboardModifiers, bool &handled) {
        keys << key;
        handled = key == Qt::Key_Tab;
    };
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(keys, QList<int>({Qt::Key_Tab, Qt::Key_Down}));
}

TEST(ParentForm, OneHiddenWindowThatLetsItsControlsGoOnClear)
{
    QWidget *form = GetParentForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(GetParentForm(), form);
    EXPECT_FALSE(form->isVisible());
    auto *control = new QLabel(form);
    // Clearing lets the form's children go instead of deleting them, so the label is left without
    // a parent and has to be freed here.
    ClearParentForm();
    EXPECT_EQ(control->parentWidget(), nullptr);
    delete control;
    // Even after a clear, a parent form is still available.
    EXPECT_NE(GetParentForm(), nullptr);
}

// A dialog page of a report opens a real window and waits in it until a
// result is set or the user closes it (a close is a cancel).
TEST(TrpDialogFormWindow, DialogPageRunsModallyInARealWindow)
{
    InstalledWindows installed;
    auto report = quietReport();
    auto *page = new TrpDialogPage(report.get());
    // The page's caption becomes the window title and its bounds size the form, 300 by 200 here.
    page->SetCaption(QStringLiteral("Výber obdobia"));
    page->SetBounds(10, 20, 300, 200);
    auto *window = dynamic_cast<TrpDialogFormWindow *>(page->Window());
    ASSERT_NE(window, nullptr);
    TrpDialogForm *form = window->Form();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Výber obdobia"));
    EXPECT_EQ(form->size(), QSize(300, 200));

    // bsDialog fixes the window's size while it runs; the window also carries the stays-on-top
    // flag checked below.
    page->SetBorderStyle(bsDialog);  // fixed size while it runs
    QWidget *modal = nullptr;
    // The timer fires inside ShowModal's loop, records which widget is modal and ends the run with
    // result 1.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget();
        page->SetModalResult(1);
    });
    EXPECT_EQ(page->ShowModal(), 1);
    EXPECT_EQ(modal, form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // After the run the page still sizes its window: the width of 320 reaches the form.
    page->SetWidth(320);  // the page still sizes its window
    EXPECT_EQ(form->width(), 320);

    QTimer::singleShot(0, [&] { form->close(); });  // the user's close: a cancel
    // Closing the form without a result ends the run with 2, the cancel result.
    EXPECT_EQ(page->ShowModal(), 2);
}

// A dialog control keeps its Qt control in step: placed on the page's
// window (a control on no page on the hidden parent form), bounds,
// visibility, font and the texts passed through, a rename carried into a
// caption that showed the name, and Draw painting the control.
TEST(TrpDialogControl, ItsQtControlFollowsTheControl)
{
    InstalledWindows installed;
    auto report = quietReport();
    auto *page = new TrpDialogPage(report.get());
    auto *form = dynamic_cast<TrpDialogFormWindow *>(page->Window())->Form();
    auto *button = new TrpButtonControl(page);
    button->setName(QStringLiteral("Button1"));
    // Each dialog control owns a Qt widget; for a button it is a QPushButton placed on the page's
    // form.
    auto *qtButton = qobject_cast<QPushButton *>(button->Control());
    ASSERT_NE(qtButton, nullptr);
    EXPECT_EQ(qtButton->parentWidget(), form);
    // Until a caption is set, each rename also changes the button's text and its object name.
    EXPECT_EQ(qtButton->text(), QStringLiteral("Button1"));  // the caption follows the name
    button->setName(QStringLiteral("OkB"));
    EXPECT_EQ(qtButton->text(), QStringLiteral("OkB"));
    EXPECT_EQ(qtButton->objectName(), QStringLiteral("OkB"));
    button->SetCaption(QStringLiteral("OK"));
    button->setName(QStringLiteral("Ok2"));
    // Once a caption has been set explicitly, a rename leaves it alone.
    EXPECT_EQ(button->Caption(), QStringLiteral("OK"));

    button->SetBounds(10.4, 20.6, 80, 25);
    // Fractional bounds round to the nearest pixel: 10.4 becomes 10 and 20.6 becomes 21.
    EXPECT_EQ(qtButton->geometry(), QRect(10, 21, 80, 25));
    button->SetEnabled(false);
    button->SetHint(QStringLiteral("Potvrdiť"));
    EXPECT_FALSE(qtButton->isEnabled());
    EXPECT_EQ(button->Hint(), QStringLiteral("Potvrdiť"));
    EXPECT_EQ(qtButton->toolTip(), QStringLiteral("Potvrdiť"));
    button->SetVisible(false);
    EXPECT_TRUE(qtButton->isHidden());
    button->SetVisible(true);
    EXPECT_FALSE(qtButton->isHidden());
    page->Font()->setSize(14);
    // The button follows the page's font because it keeps ParentFont.
    EXPECT_EQ(qtButton->font().pointSize(), 14);  // ParentFont

    auto *edit = new TrpEditControl(page);
    edit->SetBounds(5, 5, 60, 22);
    qobject_cast<QLineEdit *>(edit->Control())->setText(QStringLiteral("typed"));
    // Text reads what was typed into the Qt line edit.
    EXPECT_EQ(edit->Text(), QStringLiteral("typed"));
    QImage image(100, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The edit draws at its own bounds, 5 to 65 across and 5 to 27 down, so (6,6) lands on its
        // frame and (80,40) lies outside it.
        edit->Draw(painter, 2, 2, 30, 30);  // scale and offset are not used
    }
    EXPECT_NE(image.pixelColor(6, 6), QColor(Qt::white));   // the edit's frame
    EXPECT_EQ(image.pixelColor(80, 40), QColor(Qt::white));  // nothing beyond it

    TrpCheckBoxControl loose(nullptr);
    // A control with no page puts its Qt widget on the hidden parent form.
    EXPECT_EQ(loose.Control()->parentWidget(), GetParentForm());
}
