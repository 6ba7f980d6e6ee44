// The program's report layouts: each loads from the resources, has the
// page, bands and pictures the windows rely on, and every bracketed name
// in it is answered by its window's value function.
#include "app/printing/billprintvalues.h"
#include "app/printing/listreportvalues.h"
#include "app/printing/receiptvalues.h"
#include "app/printing/reportlayouts.h"
#include "report/export/trppdfexport.h"
#include "report/export/trppdfexportdialog.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trppictureview.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QDialog>
#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;

namespace {

using Answers = std::function<bool(const QString &name, platform::Variant &value)>;

// Collects from every memo view the text inside each pair of square brackets holding no other
// bracket: "Suma [udb_suma], strana [Page#]" gives udb_suma and Page#. Each name is kept once.
QStringList bracketedNames(const TrpReport &report)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QStringList names;
    for (TrpComponent *c : report.AllObjects()) {
        // Only memo views carry text with names; other components are passed over.
        if (auto *memo = dynamic_cast<TrpCustomMemoView *>(c)) {
            for (const auto &m : bracket.globalMatch(memo->Text()))
                names << m.captured(1);
        }
    }
    names.removeDuplicates();
    return names;
}

// One layout resource, the name its master band's data set must have, and the value function that
// should answer its bracketed names.
struct Layout {
    const char *file;
    const char *dataSet;  // nullptr: none
    Answers answers;
};

class ReportLayouts : public ::testing::Test {
protected:
    // Every test loads the built-in texts first, as the value functions answer labels from them.
    void SetUp() override { services::LoadDefaultTexts(); }
    test::ProgramFolders m_folders;
};

TEST_F(ReportLayouts, EveryBracketedNameIsAnswered)
{
    // Default data is enough here: the test checks only that each name is answered, not what it is
    // answered with.
    const app::BillPrintData bill;
    const app::ReceiptData receipt;
    app::ListReportData list;
    list.company = QHash<QString, QString>();
    // Builds an answer function bound to one overview tab; the list data is captured by reference
    // and outlives the loop.
    const auto overview = [&list](app::OverviewTab tab) {
        return [tab, &list](const QString &n, platform::Variant &v) { return app::OverviewReportValue(tab, list, 0, n, v); };
    };
    const Layout layouts[] = {
        {"faktura.rpx", "rpUDSpolozky", [&](const QString &n, platform::Variant &v) { return app::BillPrintValue(bill, 0, n, v); }},
        {"faktura_ihlickova.rpx", "rpUDSpolozky",
         [&](const QString &n, platform::Variant &v) { return app::BillPrintValue(bill, 0, n, v); }},
        {"prijmovy_doklad.rpx", nullptr, [&](const QString &n, platform::Variant &v) { return app::ReceiptValue(receipt, n, v); }},
        {"prijmovy_doklad_2x.rpx", nullptr, [&](const QString &n, platform::Variant &v) { return app::ReceiptValue(receipt, n, v); }},
        {"zoznam_faktur.rpx", "rpUDTzoznamf",
         [&](const QString &n, platform::Variant &v) { return app::BillListReportValue(list, 0, n, v); }},
        {"prehlad_faktur.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Bills)},
        {"prehlad_odberatelov.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Customers)},
        {"prehlad_kategorii.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Categories)},
        {"prehlad_poloziek.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Items)},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.file);
        // The data set carries the name the layout expects and is passed only when the layout has
        // one; receipts load with none.
        TrpUserDataSet rows(nullptr);
        rows.SetUserName(QString::fromLatin1(l.dataSet ? l.dataSet : "unused"));
        TrpReport report;
        app::LoadReportLayout(report, QString::fromLatin1(l.file), l.dataSet ? &rows : nullptr);
        EXPECT_EQ(report.PreviewOptions()->AllowEdit(), false);
        EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
        const QStringList names = bracketedNames(report);
        // More than ten names are required, so a layout that loaded empty cannot pass the loop
        // below without checking anything.
        EXPECT_GT(names.size(), 10);
        for (const QString &name : names) {
            // Page# is not sent to any value function.
            if (name == QLatin1String("Page#"))
                continue;
            platform::Variant v;
            EXPECT_TRUE(l.answers(name, v)) << name.toStdString();
        }
        if (l.dataSet) {
            // The master band must be bound to this very data set object, not merely to one of the
            // same name.
            auto *master = dynamic_cast<TrpDataBand *>(report.FindObject(QStringLiteral("MasterData1")));
            ASSERT_NE(master, nullptr);
            EXPECT_EQ(master->DataSet(), &rows);
        }
    }
}

// Print jobs and proposed PDF files take the layout's name; without one
// they would show the layout's resource path.
TEST_F(ReportLayouts, EveryLayoutCarriesItsDocumentName)
{
    const struct {
        const char *file, *name;
    } layouts[] = {
        {"faktura.rpx", "Faktúra"},
        {"faktura_ihlickova.rpx", "Faktúra"},
        {"prijmovy_doklad.rpx", "Príjmový doklad"},
        {"prijmovy_doklad_2x.rpx", "Príjmový doklad"},
        {"zoznam_faktur.rpx", "Zoznam faktúr"},
        {"prehlad_faktur.rpx", "Prehľad faktúr"},
        {"prehlad_odberatelov.rpx", "Prehľad odberateľov"},
        {"prehlad_kategorii.rpx", "Prehľad kategórií položiek"},
        {"prehlad_poloziek.rpx", "Prehľad položiek"},
    };
    // Each layout is loaded by file name alone, with no data set, and must carry its document
    // name.
    for (const auto &l : layouts) {
        TrpReport report;
        app::LoadReportLayout(report, QString::fromLatin1(l.file));
        EXPECT_EQ(report.ReportOptions()->Name(), QString::fromUtf8(l.name)) << l.file;
    }
}

// The one table of documents agrees with the layouts the program holds:
// it names each once, each prints the table's name, its kind is the
// rows it prints (a bill's lines, a list's rows, none on a receipt), a
// bill's layout is the table's (the dot-matrix one of character pages),
// and each overview tab's layout asks only what that tab answers.
TEST_F(ReportLayouts, TheTableOfDocumentsNamesEachLayoutOnceAsItPrints)
{
    // The data set name each kind of document prints from; any kind other than Bill or List prints
    // none, and expects an empty name.
    const auto rowsOf = [](app::DocumentKind kind) {
        return kind == app::DocumentKind::Bill ? QStringLiteral("rpUDSpolozky")
               : kind == app::DocumentKind::List ? QStringLiteral("rpUDTzoznamf")
                                                 : QString();
    };
    QStringList files;
    for (const app::Document document : app::Documents()) {
        const QString file = app::DocumentFile(document);
        SCOPED_TRACE(file.toStdString());
        // Each document's file is recorded, to be compared with the resources after the loop.
        files << file;
        TrpReport report;
        app::LoadReportLayout(report, document);
        EXPECT_EQ(report.ReportOptions()->Name(), app::DocumentName(document));
        auto *master = dynamic_cast<TrpDataBand *>(report.FindObject(QStringLiteral("MasterData1")));
        // A layout without a MasterData1 band compares as an empty name, so a receipt must have no
        // master band or one without a data set.
        EXPECT_EQ(master ? master->DataSetName() : QString(), rowsOf(app::KindOf(document)));
        const std::optional<app::BillLayout> bill = app::BillLayoutOf(document);
        // BillLayoutOf gives a layout exactly for the documents of kind Bill.
        EXPECT_EQ(bill.has_value(), app::KindOf(document) == app::DocumentKind::Bill);
        bool cells = false;
        for (int i = 0; i < report.GetPagesCount(); ++i)
            cells = cells || dynamic_cast<TrpDMPPage *>(report.GetPages(i)) != nullptr;
        // An empty optional never equals DotMatrix, so a document must have a dot-matrix page
        // exactly when its bill layout is DotMatrix.
        EXPECT_EQ(cells, bill == app::BillLayout::DotMatrix);
        if (bill) {
            // A bill's layout must lead back to the same document and the same file.
            EXPECT_EQ(app::BillDocument(*bill), document);
            EXPECT_EQ(app::BillLayoutFile(*bill), file);
        }
    }
    // Both lists are sorted before comparing, so order does not matter, while a document named
    // twice would lengthen the recorded list and fail.
    QStringList held = QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.rpx")}, QDir::Files);
    files.sort();
    held.sort();
    EXPECT_EQ(files, held);

    app::ListReportData list;
    list.company = QHash<QString, QString>();
    for (const auto tab : {app::OverviewTab::Bills, app::OverviewTab::Customers, app::OverviewTab::Categories,
                           app::OverviewTab::Items}) {
        // Every overview tab's document must be a list, and each name its layout asks must be
        // Page# or answered by that tab.
        const app::Document document = app::OverviewDocument(tab);
        SCOPED_TRACE(app::DocumentFile(document).toStdString());
        EXPECT_EQ(app::KindOf(document), app::DocumentKind::List);
        TrpReport report;
        app::LoadReportLayout(report, document);
        for (const QString &name : bracketedNames(report)) {
            platform::Variant v;
            EXPECT_TRUE(name == QLatin1String("Page#") || app::OverviewReportValue(tab, list, 0, name, v))
                << name.toStdString();
        }
    }
}

// The PDF export proposes a file named as the layout, and the layouts
// carry Slovak file names, as the program speaks Slovak.
TEST_F(ReportLayouts, ThePdfExportProposesASlovakFileName)
{
    // The dialog runner is replaced so the export dialog reports Accepted without being shown; it
    // is reset after the loop for later tests.
    TrpPDFExportDialog::SetRunner([](TrpPDFExportDialog &) { return int(QDialog::Accepted); });
    const struct {
        const char *file, *proposed;
    } layouts[] = {
        {"faktura.rpx", "faktura.pdf"},
        {"faktura_ihlickova.rpx", "faktura_ihlickova.pdf"},
        {"prijmovy_doklad.rpx", "prijmovy_doklad.pdf"},
        {"zoznam_faktur.rpx", "zoznam_faktur.pdf"},
    };
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.file);
        TrpReport report;
        app::LoadReportLayout(report, QString::fromLatin1(l.file));
        TrpPDFExport filter;
        SetProgramPdfOptions(filter, false);
        filter.SetReport(&report);
        // The scripted boxes answer the save-file request with no file; what is checked is the one
        // request made and the file name it proposed.
        test::ScriptedMessageBoxes boxes;
        boxes.answerSaveFile(std::nullopt);
        EXPECT_EQ(filter.ShowModal(), 2);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].request.fileName, QString::fromLatin1(l.proposed));
    }
    TrpPDFExportDialog::SetRunner(nullptr);
}

// Converts a length in pixels to millimetres with kPixelsPerMm.
double mm(double px) { return px / kPixelsPerMm; }

TEST_F(ReportLayouts, BillPageLayout)
{
    TrpUserDataSet lines(nullptr);
    lines.SetUserName(QStringLiteral("rpUDSpolozky"));
    TrpReport report;
    app::LoadReportLayout(report, QStringLiteral("faktura.rpx"), &lines);
    auto *page = dynamic_cast<TrpReportPage *>(report.FindObject(QStringLiteral("Page1")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_EQ(page->LeftMargin(), 7);
    EXPECT_EQ(page->RightMargin(), 7);
    EXPECT_EQ(page->TopMargin(), 10);
    EXPECT_EQ(page->BottomMargin(), 14);
    const struct {
        const char *band;
        double height;
    } bands[] = {{"ReportTitle1", 102}, {"PageHeader1", 10}, {"MasterData1", 4}, {"ReportSummary1", 57.5}, {"PageFooter1", 5}};
    // Band heights are in pixels and compared in millimetres, within 0.01 mm.
    for (const auto &b : bands) {
        TrpComponent *band = report.FindObject(QString::fromLatin1(b.band));
        ASSERT_NE(band, nullptr) << b.band;
        EXPECT_NEAR(mm(band->Height()), b.height, 0.01) << b.band;
    }
    auto *logo = dynamic_cast<TrpPictureView *>(report.FindObject(QStringLiteral("logoFirmy")));
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(mm(logo->Left()), 57, 0.01);
    EXPECT_NEAR(mm(logo->Width()), 39, 0.01);
    auto *signature = dynamic_cast<TrpPictureView *>(report.FindObject(QStringLiteral("obrPodpis")));
    ASSERT_NE(signature, nullptr);
    EXPECT_NEAR(mm(signature->Height()), 19, 0.01);
    // Both bands were found in the loop above, so the casts act on objects that exist.
    auto *master = static_cast<TrpReportComponent *>(report.FindObject(QStringLiteral("MasterData1")));
    auto *summary = static_cast<TrpReportComponent *>(report.FindObject(QStringLiteral("ReportSummary1")));
    EXPECT_EQ(master->OnAfterPrint(), "MasterData1OnAfterPrint");
    EXPECT_EQ(summary->OnBeforePrint(), "ReportSummary1OnBeforePrint");
    const QString script = report.ScriptText()->text();
    EXPECT_TRUE(script.contains("procedure MasterData1OnAfterPrint")) << script.toStdString();
    // The script must hold this expression for the room left on the page above the footer and the
    // summary.
    EXPECT_TRUE(script.contains("Engine.PageHeight - PageFooter1.Height - ReportSummary1.Height - 0.1"));
}

TEST_F(ReportLayouts, DotMatrixAndReceiptPages)
{
    TrpUserDataSet lines(nullptr);
    lines.SetUserName(QStringLiteral("rpUDSpolozky"));
    TrpReport cells;
    app::LoadReportLayout(cells, QStringLiteral("faktura_ihlickova.rpx"), &lines);
    EXPECT_TRUE(cells.DotMatrixReport());
    auto *page = dynamic_cast<TrpDMPPage *>(cells.FindObject(QStringLiteral("Page1")));
    ASSERT_NE(page, nullptr);
    // Letter, cut down to whole character rows.
    EXPECT_NEAR(page->PaperWidth(), 215.9, 0.01);
    EXPECT_NEAR(page->PaperHeight(), 278.87, 0.01);
    // One cell and one line from every edge, where a dot-matrix printer
    // prints on continuous paper: 83 columns and 60 lines inside.
    EXPECT_NEAR(page->LeftMargin(), 2.54, 0.01);
    EXPECT_NEAR(page->RightMargin(), 2.54, 0.01);
    EXPECT_NEAR(page->TopMargin(), 4.5, 0.01);
    EXPECT_NEAR(page->BottomMargin(), 4.5, 0.01);
    // One cell is (215.9 - 2 × 2.54) / 83 = 2.54 mm wide, and one line (278.87 - 2 × 4.5) / 60 ≈
    // 4.498 mm tall, so each margin is one cell or about one line.
    const double cellMm = DMPCellWidth / kPixelsPerMm, lineMm = DMPCellHeight / kPixelsPerMm;
    EXPECT_NEAR((page->PaperWidth() - page->LeftMargin() - page->RightMargin()) / cellMm, 83, 0.01);
    EXPECT_NEAR((page->PaperHeight() - page->TopMargin() - page->BottomMargin()) / lineMm, 60, 0.01);
    // Dot-matrix band heights are checked in whole character lines, in pixels, not in millimetres.
    EXPECT_NEAR(cells.FindObject(QStringLiteral("PageHeader1"))->Height(), 4 * DMPCellHeight, 0.01);
    // The title holds names of four rows; the footer one row in its frame.
    EXPECT_NEAR(cells.FindObject(QStringLiteral("ReportTitle1"))->Height(), 29 * DMPCellHeight, 0.01);
    EXPECT_NEAR(cells.FindObject(QStringLiteral("PageFooter1"))->Height(), 3 * DMPCellHeight, 0.01);
    // The summary starts at the nine rows of who issued and who received
    // the bill and grows with its entries.
    auto *summary = dynamic_cast<TrpBand *>(cells.FindObject(QStringLiteral("ReportSummary1")));
    ASSERT_NE(summary, nullptr);
    EXPECT_NEAR(summary->Height(), 9 * DMPCellHeight, 0.01);
    // Stretched lets the summary grow past its nine lines as its entries need.
    EXPECT_TRUE(summary->Stretched());

    for (const char *file : {"prijmovy_doklad.rpx", "prijmovy_doklad_2x.rpx"}) {
        TrpReport receipt;
        app::LoadReportLayout(receipt, QString::fromLatin1(file));
        EXPECT_FALSE(receipt.DotMatrixReport());
        auto *p = dynamic_cast<TrpReportPage *>(receipt.FindObject(QStringLiteral("Page1")));
        ASSERT_NE(p, nullptr);
        // Every margin of both receipt pages is 20.
        for (double margin : {p->LeftMargin(), p->RightMargin(), p->TopMargin(), p->BottomMargin()})
            EXPECT_EQ(margin, 20) << file;
        // A block of 112 mm (the firm's street has two rows); the second
        // block starts 140 mm below the first, and both stay on the sheet.
        const double expected = QLatin1String(file) == QLatin1String("prijmovy_doklad.rpx") ? 112 : 254;
        const double title = mm(receipt.FindObject(QStringLiteral("ReportTitle1"))->Height());
        EXPECT_NEAR(title, expected, 0.01) << file;
        // The title, with both blocks on the double receipt, must fit within the paper height less
        // the top and bottom margins.
        EXPECT_LE(title, p->PaperHeight() - p->TopMargin() - p->BottomMargin()) << file;
    }
}

} // namespace
