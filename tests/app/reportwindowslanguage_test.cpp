// The shipped Slovak texts of the report library: the file translates
// every key of the library's table, and every report window opened under
// it shows no English caption, hint or list entry. With
// BRALVO_SCREENSHOT_DIR set, the preview and the PDF export dialog are
// saved as screenshots in those texts.
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexport.h"
#include "report/export/trpdmpexportdialog.h"
#include "report/export/trppdfexport.h"
#include "report/export/trppdfexportdialog.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "report/model/trpresources.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trppagesettingsform.h"
#include "report/preview/trppasswordform.h"
#include "report/preview/trpprintdialog.h"
#include "report/preview/trppreviewform.h"
#include "report/preview/trpprinterproperties.h"
#include "report/preview/trpprogress.h"
#include "report/preview/trpsearchdialog.h"
#include "tests/support/windowtexts.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/app/wholecontrols.h"
#include "tests/support/qstringprint.h"
#include "tests/support/screenshotfolder.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;
using bralvo::test::WindowTexts;
using bralvo::test::WordsOf;

namespace {

// The path is joined to BRALVO_SOURCE_DIR at compile time, so every test reads the language file
// in the source tree's app/languages folder.
const QString kFile = QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.flng");

// Takes the value of each key in the global table as it stands when called. SetUp calls it once
// with English loaded and once with Slovak loaded, so the same key list yields two different text
// sets.
QStringList tableTexts()
{
    QStringList texts;
    for (const QString &key : GetResources().Keys())
        texts << GetResources().Get(key);
    return texts;
}

// Slovak texts run longer than English ones: every visible label and
// button must have room for its whole text.
QStringList cutTexts(QWidget &window)
{
    QStringList cut;
    // findChildren searches the whole widget tree, not just direct children, so labels inside
    // group boxes and tab pages are checked too.
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // A hidden widget is skipped because its size is not laid out, and its text cannot be seen
        // as cut.
        if (!w->isVisible())
            continue;
        const auto *label = qobject_cast<QLabel *>(w);
        const auto *button = qobject_cast<QAbstractButton *>(w);
        QString text;
        QSize need;
        if (label && !label->text().isEmpty()) {
            text = label->text();
            // A word-wrapped label can wrap to any width, so only its height is checked: need
            // width stays 0 and always passes. A label that does not wrap must fit its
            // minimumSizeHint in both width and height.
            need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
        } else if (button && !button->text().isEmpty()) {
            const auto *tool = qobject_cast<const QToolButton *>(button);
            if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue; // the picture shows, the text is its hint
            text = button->text();
            // Only the width of a button is checked, and height 0 always passes. The '&' mnemonic
            // markers are removed before measuring because they are not drawn, so "&OK" is
            // measured as "OK". Padding and icon are not added, so only the text's own advance
            // counts.
            need = QSize(button->fontMetrics().horizontalAdvance(QString(text).remove(u'&')), 0);
        } else {
            continue;
        }
        // The widget counts as cut if either side is short. For example, a label 80 x 20 whose
        // hint is 95 x 20 is reported as "in 80 x 20, needs 95 x 20".
        if (w->width() < need.width() || w->height() < need.height())
            cut << QStringLiteral("%1: \"%2\" in %3 x %4, needs %5 x %6")
                       .arg(window.objectName(), text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(need.width())
                       .arg(need.height());
    }
    return cut;
}

class ReportWindowsInSlovak : public ::testing::Test {
protected:
    // These calls run once for the whole suite, before any test's SetUp. The print server lives
    // until TearDownTestSuite, so every test shares one current printer.
    static void SetUpTestSuite()
    {
        s_cups = new test::CupsTestServer;
        installMemoTextLayout();
        installReportEngine();
        installPreviewPages();
        installReportWindows();
        installPreviewWindow();
    }
    static void TearDownTestSuite()
    {
        // Nulling the pointer after the delete keeps a later SetUp from using a freed server.
        delete s_cups;
        s_cups = nullptr;
    }
    void SetUp() override
    {
        // Every test stops here if the print server failed to start. The printer properties window
        // dereferences the current printer, so nothing else would run cleanly.
        ASSERT_TRUE(s_cups->error().isEmpty()) << s_cups->error().toStdString();
        // The words only the English table uses give an English caption away.
        GetResources().LoadEnglish();
        // The PDF export texts are added after LoadEnglish, so their keys and words join the
        // English key list and the word set below.
        AddPdfExportTexts();
        // A snapshot of the English key list, which FileTranslatesEveryKeyOfTheTable uses to check
        // that the file covers each key.
        m_englishKeys = GetResources().Keys();
        const QSet<QString> english = WordsOf(tableTexts(), 3);
        GetResources().LoadFromFile(kFile);
        // A set difference: a word found in both tables, such as "PDF", drops out. Only words that
        // occur in English alone are left to flag a caption. From here until TearDown the Slovak
        // table stays loaded for the test body.
        m_englishOnly = english - WordsOf(tableTexts(), 3);
    }
    // English is restored so each following test's SetUp starts from the English table again.
    void TearDown() override { GetResources().LoadEnglish(); }

    // The texts of window that hold an English-only word.
    QStringList englishIn(QWidget &window) const
    {
        // Splits each text of the window into words and intersects them with m_englishOnly. One
        // shared word is enough to record the text, prefixed with the window's object name.
        QStringList found;
        for (const QString &text : WindowTexts(window))
            if (!(WordsOf({text}, 3) & m_englishOnly).isEmpty())
                found << window.objectName() + QStringLiteral(": ") + text;
        return found;
    }

    // Shared by all tests of the suite and owned by SetUpTestSuite and TearDownTestSuite.
    static test::CupsTestServer *s_cups;
    // Filled in SetUp before the Slovak file loads.
    QStringList m_englishKeys;
    // Filled in SetUp and read by englishIn.
    QSet<QString> m_englishOnly;
};

test::CupsTestServer *ReportWindowsInSlovak::s_cups = nullptr;

TEST_F(ReportWindowsInSlovak, FileTranslatesEveryKeyOfTheTable)
{
    // A separate resources object, used here only to look up single Slovak values, so the global
    // table is left as SetUp loaded it.
    TrpResources slovak;
    slovak.LoadFromFile(kFile);
    // The file's own keys, without the English table underneath.
    TrpResources fileOnly;
    // Clear leaves the table empty, so after AddStrings it holds only the file's own keys. Without
    // it, an English key the file lacks would still be found.
    fileOnly.Clear();
    QFile file(kFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    fileOnly.AddStrings(QString::fromUtf8(file.readAll()));
    QStringList missing;
    // Keys are compared without regard to case, and every missing key is listed, joined by spaces,
    // in the failure message.
    for (const QString &key : m_englishKeys)
        if (!fileOnly.Keys().contains(key, Qt::CaseInsensitive))
            missing << key;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    EXPECT_EQ(slovak.Get(QStringLiteral("clPageOf")), QString::fromUtf8("Strana %d z %d"));
    EXPECT_EQ(slovak.Get(QStringLiteral("207")), QString::fromUtf8("Ostatné"));
}

TEST_F(ReportWindowsInSlovak, EveryReportWindowShowsSlovakCaptions)
{
    // The report's ini file lives in a temporary folder that is deleted when the test ends.
    QTemporaryDir dir;
    TrpPDFExport pdf;
    TrpDotMatrixExport dotMatrix;
    TrpReport report(nullptr);
    report.SetIniFile(dir.path() + QStringLiteral("/report.ini"));
    report.EngineOptions()->SetNewSilentMode(simSilent);
    // The page, the footer and the memo are made with parents, so the report owns them and deletes
    // them with itself.
    auto *page = new TrpReportPage(&report);
    page->setName(QStringLiteral("Page1"));
    auto *footer = new TrpPageFooter(page);
    footer->setName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 0, 700, 20);
    auto *memo = new TrpMemoView(footer);
    memo->setName(QStringLiteral("Memo1"));
    memo->SetBounds(0, 0, 300, 20);
    memo->SetText(QStringLiteral("Strana [Page#] z [TotalPages#]"));
    TrpPreviewOptions *options = report.PreviewOptions();
    int every = 0;
    // Each button value sets its own bit, 1 << b. All eleven listed buttons are switched on, so
    // every one of them is on the toolbar that is checked for English words and cut captions.
    for (TrpPreviewButton b : {pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbEdit,
                               pbNavigator, pbExportQuick})
        every |= 1 << b;
    options->SetButtons(every);
    // Non-modal, so ShowPreparedPages returns with the preview still open and the test can go on
    // to inspect it.
    options->SetModal(false);
    ASSERT_TRUE(report.PrepareReport());
    report.ShowPreparedPages();
    // dynamic_cast yields null if the preview window is not a TrpPreviewForm, and the assertion
    // then stops the test before any dereference.
    auto *preview = dynamic_cast<TrpPreviewForm *>(report.PreviewWindow());
    ASSERT_NE(preview, nullptr);

    TrpPrintDialog print(report, report.PreparedPages());
    TrpSearchDialog search;
    TrpPageSettingsForm settings;
    settings.Page = page;
    settings.Report = &report;
    settings.show(); // its texts are set when it shows
    TrpDMPExportDialog dotMatrixDialog(dotMatrix);
    TrpPDFExportDialog pdfDialog;
    TrpProgress progress;
    // The running text is taken from the loaded Slovak table, with its %d replaced by "1".
    progress.Execute(10, GetResources().Get(QStringLiteral("prRunning")).replace(QStringLiteral("%d"), QStringLiteral("1")), true, true);
    TrpPasswordForm password;
    ASSERT_NE(rpPrinters().GetCurrentPrinter(), nullptr);
    TrpPrinterProperties properties(*rpPrinters().GetCurrentPrinter());

    QStringList english;
    QStringList cut;
    for (QWidget *window : std::initializer_list<QWidget *>{preview, &print, &search, &settings, &dotMatrixDialog,
                                                            &pdfDialog, &progress, &password, &properties}) {
        // English words are collected before show, but the cut check runs only after show and
        // processEvents. Only then have the layouts given each control its real size.
        english << englishIn(*window);
        window->show();
        QCoreApplication::processEvents();
        cut << cutTexts(*window);
    }
    EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_EQ(preview->StatusPanel0->text(), QString::fromUtf8("Strana 1 z 1"));
    EXPECT_EQ(preview->windowTitle(), QString::fromUtf8("Náhľad"));
    // The windows are closed before they are destroyed at the end of the scope. The preview is
    // closed rather than destroyed because the report made it.
    settings.hide();
    progress.hide();
    properties.hide();
    preview->close();
}

// The preview (as it opens and maximised below a title bar) and every
// dialog it opens lie whole on the screens the program is made for, each
// control inside its window and no caption wider than its control. With
// BRALVO_SCREENSHOT_DIR set, each is saved there as well.
TEST_F(ReportWindowsInSlovak, EveryReportWindowIsWholeOnTheScreen)
{
    QTemporaryDir dir;
    TrpDotMatrixExport dotMatrix;
    TrpReport report(nullptr);
    report.SetIniFile(dir.path() + QStringLiteral("/report.ini"));
    report.EngineOptions()->SetNewSilentMode(simSilent);
    auto *page = new TrpReportPage(&report);
    page->setName(QStringLiteral("Page1"));
    int every = 0;
    for (TrpPreviewButton b : {pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbEdit,
                               pbNavigator, pbExportQuick})
        every |= 1 << b;
    report.PreviewOptions()->SetButtons(every);
    report.PreviewOptions()->SetModal(false);
    ASSERT_TRUE(report.PrepareReport());
    report.ShowPreparedPages();
    auto *preview = dynamic_cast<TrpPreviewForm *>(report.PreviewWindow());
    ASSERT_NE(preview, nullptr);
    TrpPrintDialog print(report, report.PreparedPages());
    ASSERT_NE(rpPrinters().GetCurrentPrinter(), nullptr);
    TrpPrinterProperties properties(*rpPrinters().GetCurrentPrinter());
    TrpSearchDialog search;
    TrpPageSettingsForm settings;
    settings.Page = page;
    settings.Report = &report;
    TrpDMPExportDialog dotMatrixDialog(dotMatrix);
    const test::ScreenshotFolder shots;
    QStringList faults;
    // Each window is checked at both screen sizes, and the screenshot names are prefixed with the
    // size, for example "1024x768-preview.png".
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024)}) {
        const QString size = QStringLiteral("%1x%2-").arg(screen.width()).arg(screen.height());
        const auto check = [&](QWidget &window, const QString &name) {
            window.show();
            QCoreApplication::processEvents();
            // Faults are collected for both sizes, not asserted at once, so one run lists every
            // window that does not fit.
            faults += test::cutControls(window, screen);
            if (shots.wanted())
                shots.save(window, size + name + QStringLiteral(".png"), 50);
        };
        // Measured at the sizes given here, not maximised on the test's screen.
        preview->setWindowState(Qt::WindowNoState);
        // The preview's size as it opens, set explicitly after clearing the window state.
        preview->resize(803, 584);
        check(*preview, QStringLiteral("preview"));
        // Stands in for a maximised window: the full screen width, and the height less one title
        // bar.
        preview->resize(screen.width(), screen.height() - test::kTitleBarHeight);
        check(*preview, QStringLiteral("preview-maximised"));
        check(print, QStringLiteral("print-dialog"));
        check(properties, QStringLiteral("printer-properties"));
        check(search, QStringLiteral("search-dialog"));
        check(settings, QStringLiteral("page-settings"));
        check(dotMatrixDialog, QStringLiteral("dot-matrix-dialog"));
        // The dialogs are hidden so that the next screen size shows each of them afresh.
        for (QWidget *window : std::initializer_list<QWidget *>{&print, &properties, &search, &settings,
                                                                &dotMatrixDialog})
            window->hide();
    }
    // A fault that shows up at both sizes is listed once.
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    preview->close();
}

// The program makes its PDF export once, at start-up, before the
// language file loads (and the language page may load another later):
// the save dialog shows the filter of the language loaded when it opens.
TEST_F(ReportWindowsInSlovak, PdfSaveDialogSpeaksTheLanguageLoadedWhenItOpens)
{
    // madeUnder names the language loaded when the export is constructed and labels the trace.
    // slovakWhenShown tells which language is loaded when ShowModal runs. filter and caption are
    // the texts the save dialog must show.
    struct Case {
        const char *madeUnder;
        bool slovakWhenShown;
        QString filter;
        QString caption;
    };
    // The expected texts follow the language loaded when the dialog opens: made under English and
    // shown under Slovak, the filter is the Slovak one.
    const Case cases[] = {
        {"English", true, QString::fromUtf8("Súbor Adobe PDF (*.pdf)"), QStringLiteral("Export do PDF")},
        {"Slovak", false, QStringLiteral("Adobe PDF file (*.pdf)"), QStringLiteral("Export to PDF")},
    };
    // The export dialog is replaced by a runner that accepts at once, so the save file request
    // comes without any window shown.
    TrpPDFExportDialog::SetRunner([](TrpPDFExportDialog &) { return int(QDialog::Accepted); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.madeUnder);
        if (c.slovakWhenShown)
            GetResources().LoadEnglish();
        else
            GetResources().LoadFromFile(kFile);
        TrpPDFExport pdf;
        if (c.slovakWhenShown)
            GetResources().LoadFromFile(kFile);
        else
            GetResources().LoadEnglish();
        test::ScriptedMessageBoxes boxes;
        // The scripted save file dialog returns no file, as if cancelled.
        boxes.answerSaveFile(std::nullopt);
        // 2 is the return value the test expects from ShowModal after the export dialog is
        // accepted and the save dialog gives no file.
        EXPECT_EQ(pdf.ShowModal(), 2);
        // Exactly one save request must be recorded; otherwise indexing calls()[0] would be
        // unfounded.
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].request.filter, c.filter);
        EXPECT_EQ(boxes.calls()[0].request.caption, c.caption);
        EXPECT_EQ(boxes.calls()[0].request.defaultSuffix, QStringLiteral("pdf"));
    }
    // The runner is reset so that later tests get the real export dialog.
    TrpPDFExportDialog::SetRunner({});
}

class SlovakReportScreenshots : public ReportWindowsInSlovak {
protected:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so no language table is loaded and no server is
        // checked when no screenshots are wanted.
        if (!m_shots.wanted())
            GTEST_SKIP() << "BRALVO_SCREENSHOT_DIR not set";
        ReportWindowsInSlovak::SetUp();
    }
    test::ScreenshotFolder m_shots;
};

// The program's preview (its buttons, the PDF export, thumbnails) over a
// few pages of bill lines, then the PDF export dialog it opens.
TEST_F(SlovakReportScreenshots, PreviewAndPdfExportDialog)
{
    QTemporaryDir dir;
    TrpPDFExport pdf;
    TrpReport report(nullptr);
    report.SetIniFile(dir.path() + QStringLiteral("/report.ini"));
    report.EngineOptions()->SetNewSilentMode(simSilent);
    auto *lines = new TrpUserDataSet(&report);
    lines->setName(QStringLiteral("Lines"));
    lines->SetRangeEnd(reCount);
    lines->SetRangeEndCount(150);
    report.DataSets()->Add(lines);
    auto *page = new TrpReportPage(&report);
    page->setName(QStringLiteral("Page1"));
    // Each memo is a child of its band, so the report owns it, and each is 18 high.
    auto addMemo = [](TrpBand *band, const char *name, double left, double width, const QString &text) {
        auto *memo = new TrpMemoView(band);
        memo->setName(QLatin1String(name));
        memo->SetBounds(left, 0, width, 18);
        memo->SetText(text);
    };
    auto *header = new TrpPageHeader(page);
    header->setName(QStringLiteral("PageHeader1"));
    header->SetBounds(0, 0, 700, 30);
    addMemo(header, "Title", 0, 500, QString::fromUtf8("Faktúra č. 20260002"));
    auto *data = new TrpMasterData(page);
    data->setName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 40, 700, 18);
    data->SetDataSet(lines);
    addMemo(data, "Line", 0, 500, QString::fromUtf8("Položka číslo [Line#], tovar a služby podľa objednávky"));
    auto *footer = new TrpPageFooter(page);
    footer->setName(QStringLiteral("PageFooter1"));
    // The footer's top is set to 1000, below the header and the data band.
    footer->SetBounds(0, 1000, 700, 20);
    addMemo(footer, "PageNo", 500, 200, QStringLiteral("Strana [Page#] z [TotalPages#]"));
    TrpPreviewOptions *options = report.PreviewOptions();
    options->SetButtons((1 << pbPrint) | (1 << pbExport) | (1 << pbZoom) | (1 << pbFind) | (1 << pbPageSetup) |
                        (1 << pbTools) | (1 << pbNavigator) | (1 << pbExportQuick) | (1 << pbNoFullScreen));
    options->SetModal(false);
    options->SetMaximized(false);
    options->SetThumbnailVisible(true);
    options->SetZoom(0.75);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_GT(report.PreparedPages()->GetCount(), 2);
    report.ShowPreparedPages();
    auto *preview = dynamic_cast<TrpPreviewForm *>(report.PreviewWindow());
    ASSERT_NE(preview, nullptr);
    preview->resize(1000, 700);
    // The screenshot is taken only once the window is exposed, so it holds rendered pages.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    preview->PreviewControl()->GoToPage(2);
    EXPECT_TRUE(preview->PrintB->isEnabled());
    EXPECT_TRUE(preview->PdfB->isEnabled());
    m_shots.save(*preview, QStringLiteral("preview-window.png"));

    TrpPDFExportDialog dialog(preview);
    // With delay 0, the timer fires once exec's event loop is running and the dialog is on screen.
    // It saves the dialog and rejects it, so exec returns.
    QTimer::singleShot(0, [this, &dialog] {
        m_shots.save(dialog, QStringLiteral("pdf-export-dialog.png"));
        dialog.reject();
    });
    dialog.exec();
    preview->close();
}

} // namespace
