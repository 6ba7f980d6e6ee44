// The print dialog offscreen, over the printers of a private cupsd: its
// texts and lists, how it writes PrintOptions, Cancel, print to file.
#include "report/preview/trpprintdialog.h"
#include "report/preview/trpprinterproperties.h"

#include "platform/messageboxseam.h"
#include "report/engine/trppagesprinter.h"
#include "report/engine/trpprinters.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/model/stubengine.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;

namespace {

QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

class PrintDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new test::CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        rpForgetPrinters();  // its printers lived on that server
    }
    // The process-wide list is read afresh: a bin an earlier case chose
    // in a printer's properties stays with that printer until it prints.
    void SetUp() override
    {
        // A server that failed to start fails each case here, before any printer is looked up, and
        // prints the server's error text.
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        rpForgetPrinters();
        m_report.EngineOptions()->SetNewSilentMode(simSilent);
        // Each case opens with Laser as the current printer, which is why the Cancel cases expect
        // to come back to "Laser".
        rpPrinters().SetPrinterIndex(rpPrinters().IndexOf("Laser"));
    }
    // Setting the index alone is followed by PrintersCBClick so the dialog applies the choice; the
    // later checks of currentPrinter() show that this click makes the chosen printer the current
    // one.
    void selectPrinter(TrpPrintDialog &d, const QString &name)
    {
        d.PrintersCB->setCurrentIndex(d.PrintersCB->findText(name));
        d.PrintersCBClick();
    }
    // Reads the process-wide printer list rather than the dialog, so a test sees what the dialog
    // wrote back after OK or Cancel.
    QString currentPrinter() const { return rpPrinters().GetCurrentPrinter()->Name(); }

    static test::CupsTestServer *s_server;
    // m_pages takes m_report's address, so m_report must stay declared first: members are built in
    // declaration order.
    TrpReport m_report{nullptr};
    report::testing::StubPreviewPages m_pages{&m_report};
};

test::CupsTestServer *PrintDialog::s_server = nullptr;

// The lists are compared whole and in order; the printer list must match rpPrinters().Names()
// exactly.
TEST_F(PrintDialog, ShowsTheLibraryTextsAndLists)
{
    TrpPrintDialog d(m_report, &m_pages);
    EXPECT_EQ(d.windowTitle(), "Print");
    EXPECT_EQ(d.size(), QSize(557, 334));
    EXPECT_EQ(d.Label12->title(), "Printer");
    EXPECT_EQ(d.CurPageRB->text(), "Current page");
    EXPECT_EQ(d.PropButton->text(), "Properties...");
    EXPECT_EQ(d.FileCB->text(), "Print to file");
    EXPECT_EQ(d.ScaleGB->title(), "Print mode");
    EXPECT_EQ(items(d.OrderCB), QStringList({"Direct (1-9)", "Reverse (9-1)"}));
    EXPECT_EQ(items(d.PrintPagesCB), QStringList({"All pages", "Odd pages", "Even pages"}));
    EXPECT_EQ(items(d.DuplexCB), QStringList({"Default", "Vertical", "Horizontal", "Simplex"}));
    EXPECT_EQ(items(d.PrintModeCB), QStringList({"Default", "Split big pages", "Join small pages", "Scale"}));
    EXPECT_EQ(items(d.PrintersCB), rpPrinters().Names());
    EXPECT_EQ(d.PrintersCB->currentText(), "Laser");
    EXPECT_EQ(d.PagPageSizeCB->itemText(0), "Default");
    // In the default print mode the sheet list is disabled and shows "Default" at index 0, the
    // index later cases fall back to.
    EXPECT_FALSE(d.PagPageSizeCB->isEnabled());
    // The printer current when the dialog opened is recorded; Cancel goes back to it, as
    // CancelRestoresThePrinterAndTheOptions checks.
    EXPECT_EQ(d.PreviousPrinterIndex(), rpPrinters().IndexOf("Laser"));
}

// Table-driven: each case gets cleared print options and a fresh dialog, so one case's choices
// never carry into the next.
TEST_F(PrintDialog, OkWritesTheChoicesIntoPrintOptions)
{
    struct Case {
        const char *what;
        std::function<void(TrpPrintDialog &)> act;
        QString pageNumbers;
        int copies;
    };
    // Page 3 is the page on show, so "Current page" must yield the page numbers "3".
    m_pages.SetPreviewPageNo(3);
    // The "typed pages" case uses keyClicks so the text arrives as key events, and the button is
    // selected by those events rather than by setText.
    const Case cases[] = {
        {"all pages", [](TrpPrintDialog &) {}, "", 1},
        {"current page while page 3 shows", [](TrpPrintDialog &d) { d.CurPageRB->setChecked(true); }, "3", 1},
        {"typed pages select their button",
         [](TrpPrintDialog &d) { QTest::keyClicks(d.PageNumbersE, "1,3-4"); }, "1,3-4", 1},
        {"entering the page numbers selects their button",
         [](TrpPrintDialog &d) {
             d.PageNumbersE->setText("2");
             // The focus-in event is delivered straight to the line edit with sendEvent, so the
             // button is selected by entering the field, not by typing into it.
             QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
             QApplication::sendEvent(d.PageNumbersE, &enter);
         }, "2", 1},
        {"an empty copies text counts as one", [](TrpPrintDialog &d) { d.CopiesE->clear(); }, "", 1},
        {"typed copies", [](TrpPrintDialog &d) {
             d.CopiesE->clear();
             QTest::keyClicks(d.CopiesE, "4x");  // the letter is refused
         }, "", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_report.PrintOptions()->Clear();
        TrpPrintDialog d(m_report, &m_pages);
        c.act(d);
        // A real mouse click on OK, so the dialog's own accept path writes the options; result()
        // must then be Accepted.
        QTest::mouseClick(d.OkB, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(m_report.PrintOptions()->PageNumbers(), c.pageNumbers);
        EXPECT_EQ(m_report.PrintOptions()->Copies(), c.copies);
    }
}

// Indices map to the lists checked above: OrderCB 1 is "Reverse (9-1)", PrintPagesCB 2 is "Even
// pages", DuplexCB 1 is "Vertical".
TEST_F(PrintDialog, OkTakesOrderDuplexModeAndSheet)
{
    TrpPrintDialog d(m_report, &m_pages);
    d.OrderCB->setCurrentIndex(1);
    d.PrintPagesCB->setCurrentIndex(2);
    d.DuplexCB->setCurrentIndex(1);
    d.CollateCB->setChecked(false);
    // pmScale is used directly as a list index, so the mode enumeration must keep the order
    // Default, Split, Join, Scale.
    d.PrintModeCB->setCurrentIndex(pmScale);
    // The mode click is what enables the sheet list and moves it from "Default" to A4.
    d.PrintModeCBClick();
    EXPECT_TRUE(d.PagPageSizeCB->isEnabled());
    EXPECT_EQ(d.PagPageSizeCB->currentText(), "A4") << "a mode other than default starts on A4";
    d.PagPageSizeCB->setCurrentIndex(d.PagPageSizeCB->findText("A5"));
    QTest::mouseClick(d.OkB, Qt::LeftButton);
    const TrpPrintOptions &o = *m_report.PrintOptions();
    EXPECT_TRUE(o.Reverse());
    EXPECT_EQ(o.PrintPages(), ppEven);
    // The duplex choice is read from the dialog, not from the print options.
    EXPECT_EQ(d.DuplexMode(), 1);
    EXPECT_FALSE(o.Collate());
    EXPECT_EQ(o.PrintMode(), pmScale);
    // The chosen A5 is stored as the number 11; PropertiesChooseThePaperSource passes the same 11
    // to ApplyPaperForView and sees "A5".
    EXPECT_EQ(o.PrintOnSheet(), 11);

    // Back to the default mode: the sheet list resets and is disabled.
    TrpPrintDialog again(m_report, &m_pages);
    // A second dialog reads the stored sheet back from the options, so it opens on A5.
    EXPECT_EQ(again.PagPageSizeCB->currentText(), "A5");
    again.PrintModeCB->setCurrentIndex(pmDefault);
    again.PrintModeCBClick();
    EXPECT_EQ(again.PagPageSizeCB->currentIndex(), 0);
    EXPECT_FALSE(again.PagPageSizeCB->isEnabled());
}

// A sheet the new printer also offers stays selected; one it lacks falls back to index 0, the
// "Default" entry.
TEST_F(PrintDialog, SwitchingPrintersKeepsAnOfferedSheet)
{
    TrpPrintDialog d(m_report, &m_pages);
    d.PrintModeCB->setCurrentIndex(pmJoin);
    d.PrintModeCBClick();
    d.PagPageSizeCB->setCurrentIndex(d.PagPageSizeCB->findText("A5"));
    selectPrinter(d, "Capture");
    EXPECT_EQ(currentPrinter(), "Capture");
    EXPECT_EQ(d.PagPageSizeCB->currentText(), "A5");
    EXPECT_GE(d.PagPageSizeCB->findText("A3"), 0);
    d.PagPageSizeCB->setCurrentIndex(d.PagPageSizeCB->findText("A3"));
    selectPrinter(d, "Laser");  // has no A3
    EXPECT_EQ(d.PagPageSizeCB->currentIndex(), 0);
}

TEST_F(PrintDialog, CancelRestoresThePrinterAndTheOptions)
{
    // Copies are set to 2 before the dialog opens; this is the value Cancel must leave in place.
    m_report.PrintOptions()->SetCopies(2);
    TrpPrintDialog d(m_report, &m_pages);
    selectPrinter(d, "Capture");
    d.CopiesE->setText("7");
    QTest::mouseClick(d.CancelB, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(currentPrinter(), "Laser");
    EXPECT_EQ(m_report.PrintOptions()->Copies(), 2);
}

TEST_F(PrintDialog, OkKeepsTheChosenPrinter)
{
    TrpPrintDialog d(m_report, &m_pages);
    selectPrinter(d, "Capture");
    QTest::mouseClick(d.OkB, Qt::LeftButton);
    EXPECT_EQ(currentPrinter(), "Capture");
}

// The dialog lists the printers the server has when it opens: a queue
// added while the program runs is there the next time, a removed one is
// gone; the printer chosen before stays chosen while it exists.
TEST_F(PrintDialog, ListsThePrintersTheServerHasWhenItOpens)
{
    const QString added = QStringLiteral("Pokladna");
    // Built before the queue exists and named after it.
    const test::QueueRemovedAtEnd removed{*s_server, added};
    {
        // First dialog: Capture is chosen and confirmed, so it is the current printer before the
        // new queue is added.
        TrpPrintDialog d(m_report, &m_pages);
        ASSERT_FALSE(items(d.PrintersCB).contains(added));
        selectPrinter(d, "Capture");
        QTest::mouseClick(d.OkB, Qt::LeftButton);
    }
    // The queue copies Laser's PPD and writes to /dev/null; admin must return an empty string for
    // the test to go on.
    ASSERT_EQ(s_server->admin(QStringLiteral("lpadmin"),
                              {QStringLiteral("-p"), added, QStringLiteral("-E"), QStringLiteral("-v"),
                               QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                               s_server->root() + QStringLiteral("etc/ppd/Laser.ppd")}),
              QString());
    {
        TrpPrintDialog d(m_report, &m_pages);
        EXPECT_TRUE(items(d.PrintersCB).contains(added)) << items(d.PrintersCB).join(", ").toStdString();
        // The earlier choice survives the reread because Capture still exists.
        EXPECT_EQ(d.PrintersCB->currentText(), "Capture");
        // Its papers as the server tells them: those of the queue it copies.
        selectPrinter(d, "Laser");
        // Laser's sheet list is captured, then compared with the new queue's, which must match and
        // hold more than the "Default" entry.
        const QStringList papers = items(d.PagPageSizeCB);
        selectPrinter(d, added);
        EXPECT_EQ(items(d.PagPageSizeCB), papers);
        EXPECT_GT(papers.size(), 1);
        QTest::mouseClick(d.OkB, Qt::LeftButton);
        EXPECT_EQ(currentPrinter(), added);
    }
    ASSERT_EQ(s_server->admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), added}), QString());
    {
        TrpPrintDialog d(m_report, &m_pages);
        EXPECT_FALSE(items(d.PrintersCB).contains(added));
        // With the chosen queue removed, both the dialog and the process-wide list show Laser
        // again.
        EXPECT_EQ(d.PrintersCB->currentText(), "Laser");
        EXPECT_EQ(currentPrinter(), "Laser");
    }
}

TEST_F(PrintDialog, PrintToFileAsksForTheFile)
{
    {
        SCOPED_TRACE("cancelled");
        test::ScriptedMessageBoxes boxes;
        // The save-file question is answered with no file, which must reject the whole dialog and
        // undo the printer and copies changes.
        boxes.answerSaveFile(std::nullopt);
        m_report.PrintOptions()->SetCopies(2);
        TrpPrintDialog d(m_report, &m_pages);
        selectPrinter(d, "Capture");
        d.FileCB->setChecked(true);
        d.CopiesE->setText("5");
        QTest::mouseClick(d.OkB, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(currentPrinter(), "Laser");
        EXPECT_EQ(m_report.PrintOptions()->Copies(), 2);
        EXPECT_EQ(boxes.calls().at(0).request.caption, "Print To File");
    }
    {
        SCOPED_TRACE("chosen");
        test::ScriptedMessageBoxes boxes;
        // The extension of the chosen name is replaced: "/tmp/out/bill.pdf" becomes
        // "/tmp/out/bill.prn".
        boxes.answerSaveFile(QStringLiteral("/tmp/out/bill.pdf"));
        TrpPrintDialog d(m_report, &m_pages);
        d.FileCB->setChecked(true);
        QTest::mouseClick(d.OkB, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(rpPrinters().GetCurrentPrinter()->OutputFileName(), "/tmp/out/bill.prn");
    }
    {
        SCOPED_TRACE("in the language loaded");
        test::ScriptedMessageBoxes boxes;
        boxes.answerSaveFile(std::nullopt);
        // Two resource texts are replaced before the dialog opens, so the caption and filter must
        // come from the resources loaded at that moment.
        GetResources().Add(QStringLiteral("prPrintToFile"), QString::fromUtf8("Tlač do súboru"));
        GetResources().Add(QStringLiteral("prPrnFiles"), QString::fromUtf8("Súbory pre tlačiareň"));
        TrpPrintDialog d(m_report, &m_pages);
        d.FileCB->setChecked(true);
        QTest::mouseClick(d.OkB, Qt::LeftButton);
        // English is restored before the ASSERT below, so a failing check cannot return early and
        // leave these texts loaded for later cases.
        GetResources().LoadEnglish();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls().at(0).request.caption, QString::fromUtf8("Tlač do súboru"));
        // The filter is built as the loaded text followed by " (*.prn)".
        EXPECT_EQ(boxes.calls().at(0).request.filter, QString::fromUtf8("Súbory pre tlačiareň (*.prn)"));
    }
    {
        SCOPED_TRACE("the next OK without it empties the file");
        TrpPrintDialog d(m_report, &m_pages);
        // Without "Print to file" checked, OK clears the output file name the previous block set.
        QTest::mouseClick(d.OkB, Qt::LeftButton);
        EXPECT_TRUE(rpPrinters().GetCurrentPrinter()->OutputFileName().isEmpty());
    }
}

TEST_F(PrintDialog, PrintingShowsTheDialogAndItsCancelStopsThePrint)
{
    installPrintDialog();
    // One page is added so Print has something to send once the dialog is dismissed.
    m_pages.pages.push_back(std::make_unique<TrpReportPage>(nullptr));
    m_report.PrintOptions()->SetShowDialog(true);
    // The dialog runs modally: answer it once it shows.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TrpPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->CancelB->click();
    });
    // Cancel in the dialog must make Print return false.
    EXPECT_FALSE(TrpPagesPrinter(m_pages).Print());
    // The runner is reset with an empty value so later cases do not go through it.
    SetPrintDialogRunner({});
}

TEST_F(PrintDialog, PropertiesChooseThePaperSource)
{
    rpPrinters().SetPrinterIndex(rpPrinters().IndexOf("Capture"));
    TrpCustomPrinter &printer = *rpPrinters().GetCurrentPrinter();
    // Paper 11 is applied first; the properties dialog must show it as A5 and not let it be
    // changed.
    printer.ApplyPaperForView(11, false, 0, 0);
    TrpPrinterProperties props(printer);
    EXPECT_EQ(props.PaperCB->currentText(), "A5");
    EXPECT_FALSE(props.PaperCB->isEnabled());
    EXPECT_EQ(props.ResolutionV->text(), "600 x 600 dpi");
    EXPECT_EQ(props.SourceCB->currentText(), "Default");
    // Sources are found by their item data, not by their position in the list.
    props.SourceCB->setCurrentIndex(props.SourceCB->findData(2));  // the lower tray
    EXPECT_EQ(props.ChosenBin(), 2);

    // Through the print dialog's button: OK sets the printer's bin,
    // Cancel leaves it.
    installPrintDialog();
    TrpPrintDialog d(m_report, &m_pages);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // The timer is queued before the click because the click opens the properties dialog
        // modally and only returns once it closes.
        QTimer::singleShot(0, [ok] {
            auto *w = qobject_cast<TrpPrinterProperties *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            w->SourceCB->setCurrentIndex(w->SourceCB->findData(ok ? 2 : 1));
            (ok ? w->OkB : w->CancelB)->click();
        });
        d.PropButton->click();
        // Both passes expect bin 2: the OK pass sets it, and the Cancel pass picks bin 1 but
        // leaves 2.
        EXPECT_EQ(printer.ChosenBin(), 2);
    }
    SetPrintDialogRunner({});
    SetPrinterPropertiesDialog({});
}

// Writes docs/screenshots/print-dialog.png when BRALVO_SCREENSHOT_DIR is set.
TEST_F(PrintDialog, Screenshot)
{
    const QString dir = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "BRALVO_SCREENSHOT_DIR not set";
    // In the program's shipped Slovak texts.
    GetResources().LoadFromFile(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.flng"));
    TrpPrintDialog d(m_report, &m_pages);
    d.show();
    // The 200 ms wait lets the shown dialog lay out and paint before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(d.grab().save(QDir(dir).filePath("print-dialog.png")));
    // EXPECT does not return early, so English is restored even when saving fails.
    GetResources().LoadEnglish();
}

} // namespace
