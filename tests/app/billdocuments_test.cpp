// The printed bill built by the report engine from the program's own
// layouts: printed from the editor, exported through the program's PDF
// filter and judged by qpdf and poppler, laid out over two pages when the
// lines leave no room for the summary, and printed on the dot-matrix
// layout into a file that must equal its golden bytes.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printedlinecheck.h"
#include "tests/report/export/pdftools.h"
#include "tests/support/filecontent.h"

#include "app/printing/reportbillprinter.h"
#include "app/charts/tftabulky.h"
#include "report/export/trpdmpexport.h"
#include "report/export/trppdfexport.h"
#include "report/export/trppdfexportdialog.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpmemoview.h"
#include "services/uitexts.h"
#include "report/model/trppage.h"
#include "services/settings.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>

namespace bralvo::test {
namespace {

using report::testing::expectQpdfClean;
using report::testing::pdftotext;
using report::testing::runTool;

class PrintedBill : public BillDocumentsFixture {
protected:
    void SetUp() override
    {
        BillDocumentsFixture::SetUp();
        report::TrpPDFExport::SetOpener([this](const QString &file) { m_opened << file; });
    }
    void TearDown() override
    {
        report::TrpPDFExport::SetOpener(nullptr);
        BillDocumentsFixture::TearDown();
    }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // The editor's bill as a dot-matrix job in the file name.
    QByteArray dotMatrixJob(const QString &name) { return dotMatrixJobIn(path(name)); }

    QTemporaryDir m_dir;
    QStringList m_opened;
};

TEST_F(PrintedBill, PdfOfTheEditorsBillShowsItsTextsAndTotals)
{
    addFixtureBill(3);
    const QString pdf = path("bill.pdf");
    QString due;
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        exportPdf(r, pdf);
    }, &due);
    // 2 x 50 + 10 % and 3 x 100 + 4 x 42,50 + 19 %: 110 + 559,30,
    // rounded up to the bill's step of 0,50.
    EXPECT_EQ(due, "669,50 Sk");
    expectQpdfClean(pdf);
    EXPECT_EQ(m_opened, QStringList{pdf});
    const QString text = pdftotext(pdf);
    for (const char *expected : {"FAKTÚRA", "FA0900001", kCustomer, "Štúrova 12", "Žilina", "Stolárstvo Šimon s.r.o.",
                                 "Dlažba kamenná", "Stolička buková", "05.03.2009", "19.03.2009", "Suma celkom",
                                 "K úhrade", "669,50 Sk", "100,00 Sk", "10,00 Sk", "470,00 Sk", "89,30 Sk"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("ZÁLOHOVÁ")));
    EXPECT_TRUE(report::testing::pdfinfo(pdf).simplified().contains(QLatin1String("Pages: 1")));

    // The fixture bill's first page, drawn by poppler, for the docs.
    const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        const QString prefix = QDir(folder).filePath("bill-page1");
        const auto run = runTool("pdftoppm", {"-r", "80", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
}

// The most a bill's summary holds: four VAT rates with base and VAT
// each, two deducted advances and the rounding; and the account's IBAN.
// Every amount and the whole IBAN are in the PDF's text.
TEST_F(PrintedBill, PdfOfABillWithFourRatesAndTwoAdvancesShowsEverySummaryLine)
{
    sql("INSERT INTO polozky (ID, kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) VALUES "
        "(63, 'K5', 'Kniha', 'ks', 5, 20, 1, 1), (64, 'V23', 'Víno', 'ks', 23, 30, 1, 1)");
    sql(QString::fromUtf8("INSERT INTO ucty (ID, nazov, nazov_banky, cislo_uctu, iban, swift, je_uzivatelsky, "
                          "existuje) VALUES (70, 'Hlavný', 'Všeobecná úverová banka, a.s.', '2612345678/1100', "
                          "'SK31 1100 0000 0026 1234 5678', 'SUBASKBX', 0, 1)"));
    const char *const advances = "INSERT INTO faktury (ID, cislo, typ, datum_vystavenia, id_uzivatel, id_odberatel, "
                                 "suma_celkom, suma_kuhrade, hlavna_mena, kurz, existuje) VALUES "
                                 "(41, 'ZF0900001', 2, '2009-02-01', 1, 50, 100, 100, 'Sk', 1, 1), "
                                 "(42, 'ZF0900002', 2, '2009-02-15', 1, 50, 50, 50, 'Sk', 1, 1)";
    addFixtureBill(3, {"INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) VALUES "
                       "(40, 63, 20, 1, 0, 1), (40, 64, 30, 2, 0, 1)",
                       "UPDATE faktury SET id_ucet = 70 WHERE ID = 40", advances,
                       "INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (40, 41), (40, 42)"});
    const QString pdf = path("four-rates.pdf");
    QString due;
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        exportPdf(r, pdf);
    }, &due);
    // Bases 20 + 100 + 470 + 60, VAT 1 + 10 + 89,30 + 13,80: 764,10; less
    // the advances' 150 and rounded to the bill's step of 0,50.
    EXPECT_EQ(due, "614,00 Sk");
    const QString text = pdftotext(pdf);
    for (const char *expected : {"5%", "23%", "20,00 Sk", "1,00 Sk", "100,00 Sk", "10,00 Sk", "470,00 Sk", "89,30 Sk",
                                 "60,00 Sk", "13,80 Sk", "-150,00 Sk", "-0,10 Sk", "764,00 Sk", "614,00 Sk",
                                 "SK31 1100 0000 0026 1234 5678", "SUBASKBX"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        const QString prefix = QDir(folder).filePath("bill-four-rates-page1");
        const auto run = runTool("pdftoppm", {"-r", "80", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, prefix});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
}

// The VAT cell of a printed bill line: the words between its unit price
// (its second amount, after the quantity, and its currency) and its
// total (its last amount). "?" when the row holds fewer than three
// amounts.
QString printedVatCell(const QString &row)
{
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*,\\d{2}"));
    QList<QRegularExpressionMatch> amounts;
    for (auto it = amount.globalMatch(row); it.hasNext();)
        amounts << it.next();
    if (amounts.size() < 3)
        return QStringLiteral("?");
    const qsizetype from = amounts[1].capturedEnd();
    const QStringList words =
        row.mid(from, amounts.last().capturedStart() - from).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.mid(1).join(QLatin1Char(' '));
}

// A new bill whose customer came with the first advance bill it deducts
// got the general terms, not the customer's: the due date follows the
// customer's days however the bill got it, on screen, stored and printed.
TEST_F(PrintedBill, CustomerBroughtByAnAdvanceBillBringsItsTerms)
{
    services::WriteSetting("Faktura", "Splatnost", "14");
    sql("UPDATE odberatelia SET dni_splatnosti = 30 WHERE ID = 50");
    sql("INSERT INTO faktury (ID, cislo, typ, datum_vystavenia, id_uzivatel, id_odberatel, suma_celkom, suma_kuhrade, "
        "hlavna_mena, kurz, existuje) VALUES (41, 'ZF1', 2, '" + m_year + "-01-15', 1, 50, 100, 100, 'Sk', 1, 1)");
    const QString pdf = path("advance-customer.pdf");
    app::reportShower() = [&](report::TrpReport &r) {
        prepare(r);
        exportPdf(r, pdf);
    };
    QDate issued, due;
    QString number;
    withNewBillFromList([&](app::TfFaktura &bill) {
        issued = bill.eDatumVystavenia->date();
        inOneOffWindow(bill, [](app::TfSimplePolozka &line) {
            line.eNazov->setText(QString::fromUtf8("Práca"));
            line.eDPH->setText("19");
            line.eCena->setText("500");
            line.ePocet->setText("1");
            line.eZlava->setText("0");
            line.bitAddItemClick();
        });
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            ASSERT_EQ(p.lbZalohoveFaktury->count(), 1);
            p.lbZalohoveFaktury->setCurrentRow(0);
            p.chbAddItemsToBralvo->setChecked(false);
            p.bitAddZalFaktClick();
            if (p.isVisible())
                p.reject();
        });
        bill.bitPridatFakturuClick();
        ASSERT_EQ(bill.cbOdberatel->currentText(), QString::fromUtf8(kCustomer) + " - 44556677");
        due = bill.eDatumSplatnosti->date();
        number = bill.eCisloFaktury->text();
        QApplication::setActiveWindow(&bill);  // F12 is the window's own key
        QTest::keyClick(&bill, Qt::Key_F12);
    });
    EXPECT_EQ(issued.daysTo(due), 30);
    EXPECT_EQ(value("SELECT CAST(julianday(datum_splatnosti) - julianday(datum_vystavenia) AS INTEGER) FROM faktury "
                    "WHERE cislo = '" + number + "'"),
              "30");
    const QString text = pdftotext(pdf);
    EXPECT_TRUE(text.contains(issued.addDays(30).toString("dd.MM.yyyy"))) << text.toStdString();
    EXPECT_FALSE(text.contains(issued.addDays(14).toString("dd.MM.yyyy"))) << text.toStdString();
}

// A bill invoiced without VAT ("Faktúrovať bez DPH") states no VAT it
// does not charge: on the page bill (the PDF's text, row by row) and on
// the dot-matrix bill (the printer's file) its lines print the 0 % its
// summary shows in their VAT cells, never their items' 10 % and 19 %.
TEST_F(PrintedBill, ABillWithoutVatPrintsNoRateOnItsLines)
{
    addFixtureBill(3, {"UPDATE faktury SET fakturovat_bezdph = 1 WHERE ID = 40"});
    const QString pdf = path("without-vat.pdf");
    QString due;
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        exportPdf(r, pdf);
    }, &due);
    EXPECT_EQ(due, "570,00 Sk");  // 100 + 300 + 170, no VAT
    const QString page = runTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).output;
    QByteArray job = dotMatrixJob(QStringLiteral("without-vat.prn"));
    job.replace(QByteArray("\x1b" "E"), "").replace(QByteArray("\x1b" "F"), "");
    const QString cells = QStringDecoder("IBM852")(job);
    const QRegularExpression rate(QStringLiteral("\\b(10|19)%"));
    for (const auto &[what, text] : {std::pair{"page bill", page}, std::pair{"dot-matrix bill", cells}}) {
        SCOPED_TRACE(what);
        int lines = 0;
        for (const QString &row : text.split(QLatin1Char('\n'))) {
            if (!row.contains(QString::fromUtf8("Dlažba kamenná")) && !row.contains(QString::fromUtf8("Stôl jedálenský"))
                && !row.contains(QString::fromUtf8("Stolička buková")))
                continue;
            ++lines;
            EXPECT_FALSE(row.contains(rate)) << row.toStdString();
            // The discount column prints "0%" too: only the VAT cell counts.
            EXPECT_EQ(printedVatCell(row), QStringLiteral("0%")) << row.toStdString();
        }
        EXPECT_EQ(lines, 3) << text.toStdString();
        EXPECT_FALSE(text.contains(rate)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("570,00 Sk"))) << text.toStdString();
    }
}

// A printed bill line's figures as printed: quantity, discount
// (percent), unit price and line total, read from one row of text.
struct PrintedLine {
    QString quantity, discount, unitPrice, total;
};

// The rows of the text that name one of the items, read as printed
// lines: the first amount is the quantity (before its unit), the first
// percentage after it the discount, then the unit price, and the last
// amount the line total. A row with fewer amounts gives an empty line.
QList<PrintedLine> printedLines(const QString &text, const QStringList &names, QStringList *rows)
{
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*,\\d{2,8}"));
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:,\\d+)?)%"));
    QList<PrintedLine> lines;
    for (const QString &row : text.split(QLatin1Char('\n'))) {
        if (std::none_of(names.begin(), names.end(), [&](const QString &name) { return row.contains(name); }))
            continue;
        *rows << row;
        QStringList amounts;
        for (auto it = amount.globalMatch(row); it.hasNext();)
            amounts << it.next().captured(0);
        if (amounts.size() < 3) {
            lines << PrintedLine{};
            continue;
        }
        const qsizetype afterQuantity = row.indexOf(amounts[0]) + amounts[0].size();
        const QRegularExpressionMatch discount = percent.match(row, afterQuantity);
        lines << PrintedLine{amounts[0], discount.hasMatch() ? discount.captured(1) : QString(), amounts[1],
                             amounts.last()};
    }
    return lines;
}

// Every printed bill states each line so that it checks by hand: the
// printed unit price x the printed quantity, less the printed discount,
// rounds to the printed line total exactly, on the page bill (the PDF's
// text) and on the dot-matrix bill (the printer's file), for ordinary
// and advance bills, with and without VAT, in crowns and in euros. An
// advance bill's line that adds VAT prints its unit price with VAT
// beside its total with VAT (2 x 55,00 = 110,00), with the decimals that
// takes (125,50 m2 x 15,348 = 1 926,17 and 4 x 50,575 = 202,30), under
// captions that do not say "without VAT".
TEST_F(PrintedBill, EveryLinesUnitPriceTimesQuantityIsItsTotal)
{
    sql(QString::fromUtf8("INSERT INTO polozky (ID, kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) "
                          "VALUES (66, 'O20', 'Obklad keramický', 'm2', 20, 12.79, 1, 1)"));
    const QStringList names = {QString::fromUtf8("Dlažba kamenná"), QString::fromUtf8("Stôl jedálenský"),
                               QString::fromUtf8("Stolička buková"), QString::fromUtf8("Obklad keramický")};
    // A fourth line: a discount and no VAT added; a fifth: 125,50 m2 at 20 %.
    const QStringList lines = {"INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
                               "VALUES (40, 62, 100, 1.5, 10, 0), (40, 66, 12.79, 125.5, 0, 1)"};
    const QString inEuros = QString::fromUtf8("UPDATE faktury SET fakturovat_vcudzejmene = 1, cudzia_menaIso = 'EUR', "
                                              "cudzia_menaZobr = '€', kurz = 30.126 WHERE ID = 40");
    const QString inTwo = "UPDATE faktury SET fakturovat_vdvochmenach = 1 WHERE ID = 40";
    const QString withoutVat = "UPDATE faktury SET fakturovat_bezdph = 1 WHERE ID = 40";
    const QStringList grossPrices = {"55,00", "15,348", "50,575"};  // 50 at 10 %, 12,79 at 20 %, 42,50 at 19 %
    const struct {
        const char *what;
        bool advance;
        QStringList extra;
    } kinds[] = {
        {"ordinary bill", false, lines},
        {"ordinary bill without VAT", false, lines + QStringList{withoutVat}},
        {"ordinary bill in two currencies", false, lines + QStringList{inEuros, inTwo}},
        {"ordinary bill in euros", false, lines + QStringList{inEuros}},
        {"advance bill", true, lines},
        {"advance bill without VAT", true, lines + QStringList{withoutVat}},
        {"advance bill in two currencies", true, lines + QStringList{inEuros, inTwo}},
        {"advance bill in euros", true, lines + QStringList{inEuros}},
    };
    int number = 0;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.what);
        m_advance = kind.advance;
        sql("DELETE FROM sp_polozky");
        sql("DELETE FROM faktury");
        addFixtureBill(3, kind.extra);
        const QString pdf = path(QStringLiteral("kind%1.pdf").arg(++number));
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        printFromEditor([&](report::TrpReport &r) {
            prepare(r);
            exportPdf(r, pdf);
        });
        const QString page = runTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).output;
        const QString cells = dotMatrixText(dotMatrixJob(QStringLiteral("kind%1.prn").arg(number)));
        for (const auto &[what, text] : {std::pair{"page bill", page}, std::pair{"dot-matrix bill", cells}}) {
            SCOPED_TRACE(what);
            QStringList rows;
            const QList<PrintedLine> printed = printedLines(text, names, &rows);
            ASSERT_EQ(printed.size(), 5) << text.toStdString();
            for (int i = 0; i < printed.size(); ++i) {
                const PrintedLine &l = printed[i];
                ASSERT_FALSE(l.discount.isEmpty()) << "no discount on " << rows[i].toStdString();
                EXPECT_TRUE(test::lineChecksOut(l.unitPrice, l.quantity, l.discount, l.total))
                    << (l.unitPrice + " x " + l.quantity + " less " + l.discount + "% is not " + l.total + " in: "
                        + rows[i]).toStdString();
            }
            for (const QString &price : grossPrices)
                EXPECT_EQ(text.contains(QRegularExpression("\\b" + price + "\\s")), kind.advance)
                    << price.toStdString() << "\n" << text.toStdString();
            if (kind.advance) {
                EXPECT_FALSE(text.contains(QStringLiteral("bez DPH"))) << text.toStdString();
            }
        }
    }
}

// The bands of one prepared page by name, with their top edges.
QList<QPair<QString, double>> bandsOf(const report::TrpReportPage &page)
{
    QList<QPair<QString, double>> bands;
    for (report::TrpComponent *c : page.AllObjects()) {
        if (dynamic_cast<report::TrpBand *>(c))
            bands << qMakePair(c->name(), c->AbsTop());
    }
    return bands;
}

int countNamed(const QList<QPair<QString, double>> &bands, const QString &name)
{
    return int(std::count_if(bands.begin(), bands.end(), [&](const auto &b) { return b.first == name; }));
}

TEST_F(PrintedBill, SummaryWithoutRoomGoesAloneAboveTheLastFooter)
{
    // 36 lines of 4 mm leave 12 mm of page 1 (273 - 102 - 10 - 5 - 144),
    // fewer than the summary's 57.5 mm.
    addFixtureBill(36);
    int pages = 0;
    QList<QPair<QString, double>> first, second;
    double footer = 0, summary = 0, pageHeight = 0;
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        pages = r.PreparedPages()->GetCount();
        ASSERT_EQ(pages, 2);
        first = bandsOf(*r.PreparedPages()->GetPage(0));
        second = bandsOf(*r.PreparedPages()->GetPage(1));
        footer = r.FindObject("PageFooter1")->Height();
        summary = r.FindObject("ReportSummary1")->Height();
        auto *page = dynamic_cast<report::TrpReportPage *>(r.FindObject("Page1"));
        ASSERT_NE(page, nullptr);
        pageHeight = (page->PaperHeight() - page->TopMargin() - page->BottomMargin()) * report::kPixelsPerMm;
    });
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(countNamed(first, "MasterData1"), 36);
    EXPECT_EQ(countNamed(first, "ReportSummary1"), 0);
    EXPECT_EQ(countNamed(second, "MasterData1"), 0);
    EXPECT_EQ(countNamed(second, "ReportTitle1"), 0);
    ASSERT_EQ(countNamed(second, "ReportSummary1"), 1);
    for (const auto &band : second) {
        if (band.first == "ReportSummary1") {
            EXPECT_NEAR(band.second, pageHeight - footer - summary - 0.1, 0.01);
        }
    }
}

TEST_F(PrintedBill, SummaryStaysOnTheLastPageOfLinesWhenItFits)
{
    addFixtureBill(20);
    int pages = 0;
    double summaryTop = 0;
    printFromEditor([&](report::TrpReport &r) {
        prepare(r);
        pages = r.PreparedPages()->GetCount();
        for (const auto &band : bandsOf(*r.PreparedPages()->GetPage(0)))
            if (band.first == "ReportSummary1")
                summaryTop = band.second;
    });
    EXPECT_EQ(pages, 1);
    // Pushed down to sit on the footer: 273 - 5 - 57.5 mm, less 0.1 px.
    EXPECT_NEAR(summaryTop, (273 - 5 - 57.5) * report::kPixelsPerMm - 0.1, 0.05);
}

TEST_F(PrintedBill, DotMatrixLayoutPrintedToAFileEqualsItsGolden)
{
    addFixtureBill(36);
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    const QString prn = path("bill.prn");
    printFromEditor([&](report::TrpReport &r) {
        ASSERT_TRUE(r.DotMatrixReport());
        prepare(r);
        report::TrpDotMatrixExport *filter = report::CurrentDotMatrixExport();
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->name(), "rpDotMatrixExport1");
        EXPECT_FALSE(filter->SaveToFile());  // the program prints
        EXPECT_EQ(filter->EscModel(), 0);
        exportToDotMatrixFile(r, *filter, prn);
    });
    const QByteArray bytes = fileContent(prn);
    const QString goldenFile = QStringLiteral(BRALVO_SOURCE_DIR "/tests/app/golden/bill_dotmatrix.prn");
    if (qEnvironmentVariableIsSet("BRALVO_UPDATE_GOLDEN")) {
        QFile out(goldenFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QByteArray golden = fileContent(goldenFile);
    ASSERT_FALSE(golden.isEmpty()) << "missing " << goldenFile.toStdString();
    EXPECT_EQ(bytes, golden);

    // What the golden holds: the printer reset first, the text in code
    // page 852, frames of "+", "-" and "|", a form feed per page (two:
    // every name of the fixture takes one line).
    EXPECT_TRUE(bytes.startsWith("\x1b@"));
    EXPECT_EQ(bytes.count('\f'), 2);  // 36 lines and the sums
    EXPECT_TRUE(bytes.endsWith("\f"));
    QStringDecoder cp852("IBM852");
    const QString text = cp852(bytes);
    EXPECT_TRUE(text.contains(QString::fromUtf8(kCustomer)));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Dlažba kamenná")));
    EXPECT_FALSE(bytes.contains(QString::fromUtf8(kCustomer).toUtf8()));
    EXPECT_TRUE(bytes.contains("+-----"));
    EXPECT_TRUE(bytes.contains('|'));
    // Every sheet names its bill, the second one too.
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 2);
    for (const QString &sheet : sheets)
        EXPECT_TRUE(sheet.contains(QString::fromUtf8("Číslo faktúry: FA0900001"))) << sheet.toStdString();
}

// An ordinary bill of six lines fits one sheet of continuous paper: each
// name of the fixture on one line, and one of 23 letters whole on two,
// its last words under its first.
TEST_F(PrintedBill, DotMatrixBillOfSixLinesTakesOnePageWithEveryNameWhole)
{
    const QString longName = QString::fromUtf8("Elektrické rozvody bytu");
    ASSERT_EQ(longName.size(), 23);
    addFixtureBill(5, {QStringLiteral("INSERT INTO polozky (ID, kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) "
                                      "VALUES (65, 'E1', '%1', 'ks', 19, 1234.5, 1, 1)").arg(longName),
                       "INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
                       "VALUES (40, 65, 1234.5, 12, 0, 1)"});
    const QByteArray bytes = dotMatrixJob(QStringLiteral("six.prn"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.count('\f'), 1);
    const QString text = QStringDecoder("IBM852")(bytes);
    for (const QString &name : {QString::fromUtf8("Dlažba kamenná"), QString::fromUtf8("Stôl jedálenský"),
                                QString::fromUtf8("Stolička buková")})
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [](const QString &row) { return row.contains(QString::fromUtf8("Elektrické ")); });
    ASSERT_NE(first, rows.end()) << text.toStdString();
    ASSERT_NE(first + 1, rows.end());
    const qsizetype at = first->indexOf(QString::fromUtf8("Elektrické "));
    EXPECT_EQ((first + 1)->mid(at, 16).trimmed(), QStringLiteral("rozvody bytu")) << text.toStdString();
    EXPECT_TRUE(first->contains(QString::fromUtf8("14 814,00 Sk"))) << text.toStdString();
}

// The dot-matrix bill's raw job, in code page 852: the payment form
// below the dates, a 10-digit constant symbol whole, the order number a
// blank apart from its label (on one row), and "EUR" for the euro sign the
// code page lacks (the bill shown also in euros).
TEST_F(PrintedBill, DotMatrixJobShowsPaymentFormSymbolsAndEuros)
{
    addFixtureBill(3, {QString::fromUtf8("UPDATE faktury SET ks = '1234567890', fakturovat_vcudzejmene = 1, "
                                         "fakturovat_vdvochmenach = 1, cudzia_menaIso = 'EUR', "
                                         "cudzia_menaZobr = '€', kurz = 30.126 WHERE ID = 40")});
    const QByteArray bytes = dotMatrixJob(QStringLiteral("euro.prn"));
    ASSERT_FALSE(bytes.isEmpty());
    // Printer commands out, the text as the paper shows it.
    QByteArray plain = bytes;
    plain.replace(QByteArray("\x1b" "E"), "").replace(QByteArray("\x1b" "F"), "");
    const QString text = QStringDecoder("IBM852")(plain);
    for (const char *expected : {"konštantný symb.: 1234567890", "Číslo objednávky: OBJ-17"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Below the dates, its value in their column.
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("\\|Forma úhrady: +prevodom +\\|"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Inf\\.hodn\\.:\\s+[0-9 ]+,[0-9]{2} EUR"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('?'))) << text.toStdString();
}

// Every layout of the program prepares through the engine (its script
// compiles, its names resolve) with every name answered by a text.
TEST_F(PrintedBill, EveryLayoutPreparesThroughTheEngine)
{
    const struct {
        const char *file, *dataSet;
    } layouts[] = {
        {"faktura.rpx", "rpUDSpolozky"},         {"faktura_ihlickova.rpx", "rpUDSpolozky"},
        {"prijmovy_doklad.rpx", nullptr},             {"prijmovy_doklad_2x.rpx", nullptr},
        {"zoznam_faktur.rpx", "rpUDTzoznamf"},    {"prehlad_faktur.rpx", "rpUDTzoznamf"},
        {"prehlad_odberatelov.rpx", "rpUDTzoznamf"}, {"prehlad_kategorii.rpx", "rpUDTzoznamf"},
        {"prehlad_poloziek.rpx", "rpUDTzoznamf"},
    };
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.file);
        report::TrpUserDataSet rows(nullptr);
        rows.SetUserName(QString::fromLatin1(l.dataSet ? l.dataSet : "unused"));
        rows.SetRangeEnd(report::reCount);
        rows.SetRangeEndCount(3);
        report::TrpReport r;
        app::LoadReportLayout(r, QString::fromLatin1(l.file), l.dataSet ? &rows : nullptr);
        r.OnGetValue = [](const QString &name, platform::Variant &value) { value = platform::Variant(name); };
        prepare(r);
        EXPECT_TRUE(r.ErrorList().text().isEmpty()) << r.ErrorList().text().toStdString();
        ASSERT_GE(r.PreparedPages()->GetCount(), 1);
        if (l.dataSet) {
            EXPECT_EQ(countNamed(bandsOf(*r.PreparedPages()->GetPage(0)), "MasterData1"), 3);
        }
    }
}

// The bill list printed by the engine: a row per listed bill, the
// home-currency sum of totals, and the several-firms warning once per
// print although every page asks for the firm.
TEST_F(PrintedBill, BillListPrintsEveryBillAndWarnsOncePerPrint)
{
    sql(QString::fromUtf8("INSERT INTO firma (nazov, existuje) VALUES ('Druhá firma', 1)"));
    for (int i = 1; i <= 60; ++i)
        addBill(QString("B%1").arg(i, 2, 10, QChar('0')), 1, 10, 10);
    app::TfZoznamFaktur &list = openList();
    int pages = 0, rows = 0;
    QString text;
    app::reportShower() = [&](report::TrpReport &r) {
        prepare(r);
        pages = r.PreparedPages()->GetCount();
        for (int p = 0; p < pages; ++p) {
            const auto bands = bandsOf(*r.PreparedPages()->GetPage(p));
            rows += countNamed(bands, "MasterData1");
            for (report::TrpComponent *c : r.PreparedPages()->GetPage(p)->AllObjects())
                if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c))
                    text += memo->Text() + '\n';
        }
    };
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        pages = rows = 0;
        text.clear();
        m_boxes.answerBox(platform::kIdOk);
        list.bitTlacitZoznamFakturClick();
        EXPECT_GE(pages, 2);
        EXPECT_EQ(rows, 60);
        EXPECT_EQ(shownTexts().size(), print);
        EXPECT_EQ(shownTexts().last(), services::MessageText(177));
        EXPECT_TRUE(text.contains("600,00 Sk")) << text.toStdString();
    }
}

// The bill overview printed by the engine with nothing to list: the
// title, the column captions and the summary still print, and the
// several-firms warning comes once however often the names are asked.
TEST_F(PrintedBill, EmptyOverviewPrintsTitleHeaderAndSummaryWarningOnce)
{
    sql(QString::fromUtf8("INSERT INTO firma (nazov, existuje) VALUES ('Druhá firma', 1)"));
    app::TfTabulky window(nullptr, false);
    window.show();
    QList<QPair<QString, double>> bands;
    int pages = 0;
    app::reportShower() = [&](report::TrpReport &r) {
        prepare(r);
        pages = r.PreparedPages()->GetCount();
        bands = bandsOf(*r.PreparedPages()->GetPage(0));
    };
    window.findChild<QRadioButton *>("rbUhradene")->setChecked(true);  // no paid bill this year
    m_boxes.answerBox(platform::kIdOk);
    window.bitTlacitZoznamFaktur->click();
    EXPECT_EQ(pages, 1);
    for (const char *band : {"ReportTitle1", "PageHeader1", "ReportSummary1", "PageFooter1"})
        EXPECT_EQ(countNamed(bands, band), 1) << band;
    EXPECT_EQ(countNamed(bands, "MasterData1"), 0);
    EXPECT_EQ(shownTexts().size(), 1);
}

// The editor's bill offers its PDF under the Slovak name of the layout
// the program itself loads for it, on either printer setting.
TEST_F(PrintedBill, TheEditorsBillProposesTheSlovakPdfName)
{
    addFixtureBill(1);
    report::TrpPDFExportDialog::SetRunner([](report::TrpPDFExportDialog &) { return int(QDialog::Accepted); });
    const std::pair<bool, const char *> cases[] = {{false, "faktura.pdf"}, {true, "faktura_ihlickova.pdf"}};
    for (const auto &[dotMatrix, proposed] : cases) {
        SCOPED_TRACE(proposed);
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrix);
        int shown = 0;
        printFromEditor([&](report::TrpReport &r) {
            ++shown;
            prepare(r);
            report::TrpPDFExport filter;
            report::SetProgramPdfOptions(filter, false);
            filter.SetReport(&r);
            m_boxes.answerSaveFile(std::nullopt);
            EXPECT_EQ(filter.ShowModal(), 2);
        });
        ASSERT_EQ(shown, 1) << shownTexts().join('\n').toStdString();
        const auto &calls = m_boxes.calls();
        const auto saved = std::find_if(calls.rbegin(), calls.rend(), [](const auto &call) {
            return call.kind == ScriptedMessageBoxes::Kind::SaveFile;
        });
        ASSERT_NE(saved, calls.rend());
        EXPECT_EQ(saved->request.fileName, QString::fromLatin1(proposed));
    }
    report::TrpPDFExportDialog::SetRunner(nullptr);
}

} // namespace
} // namespace bralvo::test
