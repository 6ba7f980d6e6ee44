// The bill's preview keeps the keyboard under a real window manager (run
// through tests/support/xvfb-wm.sh under openbox, IceWM and fluxbox, with
// QT_QPA_PLATFORM=xcb): Ctrl+P opens the print dialog, the user ends it
// with Enter (the job reaches the private cupsd), Escape, or Enter while
// the print server is down and then the error box with Enter; Ctrl+P
// pressed again opens the dialog again, with no click into the page in
// between. Every key goes through the X server to the window the manager
// gave the keyboard. A print used to leave no control of the preview
// with the focus, and Ctrl+P did nothing until a click into the page.
#include "tests/app/windowmanagerfixture.h"
#include "services/messagebox.h"

#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexportdialog.h"
#include "report/export/trppdfprintdocument.h"
#include "report/preview/trppreviewform.h"
#include "report/preview/trpprogress.h"
#include "services/qtmessageboxes.h"
#include "services/settings.h"

#include <QToolButton>
#include <X11/keysym.h>
#include <memory>
#include <utility>

namespace bralvo::test {
namespace {

enum class Layout { Page, DotMatrix };
enum class Ending { Printed, Cancelled, ErrorBox };

const char *name(Layout l) { return l == Layout::Page ? "PageBill" : "DotMatrixBill"; }
const char *name(Ending e)
{
    switch (e) {
    case Ending::Printed: return "AfterAPrint";
    case Ending::Cancelled: return "AfterCancel";
    case Ending::ErrorBox: return "AfterAnErrorBox";
    }
    return "";
}

class PreviewKeys : public WindowManagerFixture, public ::testing::WithParamInterface<std::tuple<Layout, Ending>> {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The rest of the program's start-up for printing (app/start/main.cpp).
        report::installDMPExportDialog();
        report::installPrintDocument();
        ASSERT_EQ(s_server->reset(), QString());
        // Jobs go to the queue that keeps them: the server's default.
        ASSERT_EQ(s_server->admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Capture")}),
                  QString());
        report::rpForgetPrinters();
        addFixtureBill(3);
        services::WriteSettingBool("Faktura", "DotMatrix", std::get<0>(GetParam()) == Layout::DotMatrix);
    }
    void TearDown() override
    {
        serverBack();
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        if (s_server && s_server->error().isEmpty()) {
            EXPECT_EQ(s_server->reset(), QString());
        }
        report::rpForgetPrinters();
        WindowManagerFixture::TearDown();
    }

    QString dialogName() const
    {
        return std::get<0>(GetParam()) == Layout::Page ? QStringLiteral("TrpPrintDialog")
                                                       : QStringLiteral("TrpDMPExportDialog");
    }
    // The user's Ctrl+P, then the print dialog it opened, or nullptr when
    // none opened within the wait. The dialog runs modally meanwhile:
    // Action answers it from within.
    bool ctrlPOpensTheDialog(int waitMs, std::function<void(QWidget &)> action)
    {
        // The watch outlives this call when no dialog opens.
        struct Seen {
            bool opened = false, answered = false;
        };
        const auto seen = std::make_shared<Seen>();
        const QString wanted = dialogName();
        onModalWindow([wanted](QWidget &w) { return w.objectName() == wanted; },
                      [seen, action](QWidget &dialog) {
                          seen->opened = true;
                          action(dialog);
                          seen->answered = true;
                      });
        m_input.chord(XK_Control_L, XK_p);
        (void)QTest::qWaitFor([&] { return seen->answered; }, waitMs);
        return seen->opened;
    }
    // The user's key once the manager has given the window the keyboard.
    void keyInto(QWidget &window, unsigned long keySymbol)
    {
        EXPECT_TRUE(waitUntilActive(window)) << window.objectName().toStdString() << " never got the keyboard";
        m_input.key(keySymbol);
    }
    // The print server stopped, and message boxes shown as real windows.
    void serverDown()
    {
        m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
        s_server->stop();
    }
    void serverBack()
    {
        if (!m_savedBoxes)
            return;
        platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        const QString restarted = s_server->restart();
        EXPECT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    }
    static bool progressShows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<report::TrpProgress *>(w) && w->isVisible())
                return true;
        return false;
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

TEST_P(PreviewKeys, CtrlPOpensThePrintDialogAgainWithoutAClick)
{
    const Ending ending = std::get<1>(GetParam());
    bool previewShown = false, firstOpened = false, boxShown = false, ended = false, reopened = false;
    int jobs = -1;
    onModalNamed("TrpPreviewForm", [&](QWidget &window) {
        auto &preview = static_cast<report::TrpPreviewForm &>(window);
        previewShown = QTest::qWaitForWindowExposed(&preview) && waitForState(preview, PagerClient::State::Normal)
                       && QTest::qWaitFor([&] { return preview.PrintB->isEnabled(); }, 20000)
                       && waitUntilActive(preview);
        if (!previewShown) {
            preview.close();
            return;
        }
        firstOpened = ctrlPOpensTheDialog(60000, [&](QWidget &dialog) {
            switch (ending) {
            case Ending::Printed:
                keyInto(dialog, XK_Return);
                break;
            case Ending::Cancelled:
                keyInto(dialog, XK_Escape);
                break;
            case Ending::ErrorBox:
                onModalWindow([](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; },
                              [&](QWidget &box) {
                                  boxShown = true;
                                  keyInto(box, XK_Return);
                                  if (!QTest::qWaitFor([&] { return !box.isVisible(); }, 5000))
                                      box.close();
                              });
                serverDown();
                keyInto(dialog, XK_Return);
                break;
            }
            if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000))
                dialog.close();
        });
        // The print has ended (a key handler runs it to its end) and the
        // manager has given the preview the keyboard back.
        ended = firstOpened && QTest::qWaitFor([&] {
            return QApplication::activeModalWidget() == &preview && preview.isEnabled() && !progressShows();
        }, 60000) && waitUntilActive(preview);
        if (ending == Ending::Printed)
            jobs = int(s_server->capturedJobs(1).size());
        if (ended)
            reopened = ctrlPOpensTheDialog(5000, [&](QWidget &dialog) {
                keyInto(dialog, XK_Escape);
                if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000))
                    dialog.close();
            });
        preview.close();
    });
    printFromEditor(m_savedShower);
    ASSERT_TRUE(previewShown) << "no bill preview with the keyboard";
    ASSERT_TRUE(firstOpened) << "Ctrl+P in the opened preview showed no print dialog";
    if (ending == Ending::Printed) {
        EXPECT_EQ(jobs, 1) << "the job did not reach the print server";
    }
    if (ending == Ending::ErrorBox) {
        EXPECT_TRUE(boxShown) << "no error box for the server that is down";
    }
    ASSERT_TRUE(ended) << "the print did not end with the preview in front";
    EXPECT_TRUE(reopened) << "Ctrl+P did nothing " << name(ending);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, PreviewKeys,
                         ::testing::Combine(::testing::Values(Layout::Page, Layout::DotMatrix),
                                            ::testing::Values(Ending::Printed, Ending::Cancelled, Ending::ErrorBox)),
                         [](const auto &info) {
                             return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
                         });

} // namespace
} // namespace bralvo::test
