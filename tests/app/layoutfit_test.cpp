// Every printed document holds every value: each of the program's nine
// layouts is prepared with the longest values a user can realistically
// have (four VAT rates and deducted advances, 60-character names, a full
// IBAN, 10-digit symbols, two currencies, amounts up to 999 999 999,99,
// a note of 232 letters) and must show each text whole, apart from every
// other text and line.
// The dot-matrix bill's sums reach the largest amount the editor takes,
// each caption beside its amount. The bill is checked in each print
// language, the rest in the interface language.
#include "tests/app/layoutfaults.h"
#include "tests/app/printedbox.h"

#include "app/printing/billprintvalues.h"
#include "app/bills/billtotals.h"
#include "app/printing/listreportvalues.h"
#include "app/printing/textoverflows.h"
#include "app/printing/receiptvalues.h"
#include "app/printing/reportlayouts.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trpdmpexport.h"
#include "report/model/trpband.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trplineview.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/globals.h"
#include "services/printlanguages.h"
#include "services/uitexts.h"
#include "tests/support/programfolders.h"
#include "tests/app/printingsetup.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <functional>
#include <gtest/gtest.h>

using namespace bralvo;

namespace {

using Answers = std::function<bool(const QString &name, int recNo, platform::Variant &value)>;

const QString kFirm = QString::fromUtf8("Stolárstvo a tesárstvo Šimon a synovia, spol. s r. o., Senec");
const QString kCustomer = QString::fromUtf8("Pekáreň Ďurčo, výroba a predaj pečiva a cukroviniek, s. r.o.");
const QString kBig = QString::fromUtf8("999 999 999,99 Sk");
// A note of 232 letters, as firms write on their bills.
const char *const kNote = "Tovar zostáva až do úplného zaplatenia majetkom dodávateľa. Pri omeškaní úhrady účtujeme "
                          "úrok z omeškania podľa obchodného zákonníka. Reklamácie uplatnite písomne do 14 dní od "
                          "prevzatia tovaru. Ďakujeme za Vašu objednávku aj dôveru.";

// A register entry of three lines at half the page's width.
const char *const kAuthorisation =
    "Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka č. 12345/B";

QHash<QString, QString> billRow()
{
    QHash<QString, QString> row;
    const auto party = [&row](const QString &prefix, const QString &name) {
        row.insert(prefix + "nazov", name);
        row.insert(prefix + "ulica", QString::fromUtf8("Námestie Slobody 1234/56"));
        row.insert(prefix + "psc", "811 02");
        row.insert(prefix + "mesto", QString::fromUtf8("Bratislava - Staré Mesto"));
        row.insert(prefix + "stat", QString::fromUtf8("Slovenská republika"));
        row.insert(prefix + "ico", "35123456");
        row.insert(prefix + "dic", "2020123456");
        row.insert(prefix + "icdph", "SK2020123456");
    };
    party("firma_", kFirm);
    party("odberatel_", kCustomer);
    const std::pair<const char *, const char *> fields[] = {
        {"cislo", "FA2500123"}, {"cislo_objednavky", "OBJ-2025/0456-A"}, {"vs", "2025000123"},
        {"ks", "1234567890"}, {"ss", "9876543210"}, {"forma_uhrady", "bankovým prevodom"},
        {"opravnenie", kAuthorisation},
        {"datum_vystavenia", "2025-12-31"}, {"datum_splatnosti", "2026-01-14"}, {"datum_dodania", "2025-12-31"},
        {"datum_platby", "2026-01-14"}, {"nazov_banky", "Všeobecná úverová banka, a.s."},
        {"cislo_uctu", "000000-2612345678/1100"}, {"swift", "SUBASKBXXXX"}, {"iban", "SK31 1100 0000 0026 1234 5678"},
        {"poznamka", kNote},
        {"uzivatel_textpodpis", "Eva Adminová, konateľka"}, {"telefon", "+421 2 1234 5678"},
        {"fax", "+421 2 1234 5679"}, {"email", "fakturacia@stolarstvo-simon.sk"},
    };
    for (const auto &f : fields)
        row.insert(QString::fromLatin1(f.first), QString::fromUtf8(f.second));
    return row;
}

// Euro bills from the tens of millions up to the largest amount the
// editor accepts, each with four VAT rates; the editor's totals of each.
struct EuroSums {
    const char *what;
    std::vector<app::BillTotalsLine> lines;
    double advance, billStep;
    const char *total, *due;
};
const std::vector<app::BillTotalsLine> kLargestLines = {
    {5, 1e11}, {10, 1e11}, {19, 100000000000.10}, {23, 541463414634.09}};
const EuroSums kEuroSums[] = {
    {"tens of millions", {{5, 4500000}, {10, 9999999.99}, {19, 1500000}, {23, 12345678.90}}, 1234567.89, 0.5,
     "32 695 184,89 €", "31 460 617,00 €"},
    // A base over 100 million, a rate with a decimal ("tax base at
    // 19,5%"), a rounding and an advance.
    {"150 million", {{5, 985714.29}, {10, 2000000}, {19.5, 3000000}, {23, 116406503.98}}, 1234567.50, 0.5,
     "150 000 000,00 €", "148 765 432,50 €"},
    {"the largest amount", kLargestLines, 0, 0.01, "999 999 999 999,99 €", "999 999 999 999,99 €"},
    // The advances deducted: the widest amount, negative.
    {"the largest amount, paid by advances", kLargestLines, 999999999999.99, 0.01, "999 999 999 999,99 €",
     "0,00 €"},
};

// A bill in two currencies with four VAT rates, two deducted advances
// and a rounding difference, its totals as the editor computes them.
// A euro bill has its totals in euros only.
app::BillPrintData extremeBill(const QString &language, const EuroSums *euro = nullptr)
{
    app::BillTotalsInput input;
    input.showsVat = true;
    input.inForeignCurrency = true;
    input.inTwoCurrencies = !euro;
    input.foreignSymbol = QString::fromUtf8("€");
    input.homeSymbol = "Sk";
    input.rate = 30.126;
    input.billStep = euro ? euro->billStep : 0.5;
    input.lines = {{5, 99999999.99}, {10, 199999999.99}, {19, 299999999.99}, {23, 199999999.99}};
    if (euro)
        input.lines = euro->lines;
    input.advanceDeduction = euro ? euro->advance : 12345678.90 + 9876543.21;
    const app::BillTotals totals = app::computeBillTotals(input);

    app::BillPrintData bill;
    bill.language = language;
    bill.suma1Left = totals.left;
    bill.suma2Right = totals.right;
    bill.sumaCelkom = totals.total;
    bill.sumaKUhrade = totals.due;
    bill.secondaryKUhrade = totals.secondary;
    bill.foreignIso = "EUR";
    bill.rate = "30,1260";
    bill.inForeignCurrency = true;
    bill.inTwoCurrencies = !euro;
    bill.homeIso = "SKK";
    bill.row = billRow();
    // The longest constant symbol of the program's own list.
    bill.row.insert("ks", QString::fromUtf8("0304 - Platby za služby prednostné"));
    bill.lineCell = [](int column, int row) {
        const char *const cells[] = {"A-123", "Dlažba kamenná leštená, formát 60 x 60 cm, hrúbka 2 cm",
                                     "9 999,00 ks", "100%", "999 999,99 Sk", "23%", nullptr};
        // The widest rates a line shows: a fraction and a whole hundred.
        if (column == 5)
            return QString::fromUtf8(row % 2 == 1 ? "19,5%" : "100%");
        return column == 6 ? kBig : QString::fromUtf8(cells[column]);
    };
    return bill;
}

app::ReceiptData extremeReceipt()
{
    app::ReceiptData receipt;
    receipt.date = QDate(2025, 12, 31);
    receipt.homeAmount = "999 999 999,99";
    receipt.homeSymbol = "Sk";
    receipt.foreignIso = "EUR";
    receipt.homeIso = "SKK";
    const QHash<QString, QString> bill = billRow();
    const std::pair<const char *, const char *> fields[] = {
        {"firma", "firma_nazov"}, {"ulica", "firma_ulica"}, {"psc", "firma_psc"}, {"mesto", "firma_mesto"},
        {"stat", "firma_stat"}, {"ico", "firma_ico"}, {"dic", "firma_dic"}, {"icdph", "firma_icdph"},
        {"firmao", "odberatel_nazov"}, {"ulicao", "odberatel_ulica"}, {"psco", "odberatel_psc"},
        {"mestoo", "odberatel_mesto"}, {"stato", "odberatel_stat"}, {"icoo", "odberatel_ico"},
        {"dico", "odberatel_dic"}, {"icdpho", "odberatel_icdph"}, {"vs", "vs"},
    };
    for (const auto &f : fields)
        receipt.row.insert(QString::fromLatin1(f.first), bill.value(QString::fromLatin1(f.second)));
    receipt.row.insert("vystavil", QString::fromUtf8("Administrátor Ďurčo-Šimonovič"));
    return receipt;
}

// One listed row: bills (number, symbol, date, issuer, customer, open,
// total, note; the home total in column 11), or customers, categories
// and items (name, count, sum, paid after due date).
app::ListReportData extremeList(bool bills)
{
    app::ListReportData list;
    list.from = QDate(2025, 1, 1);
    list.to = QDate(2025, 12, 31);
    list.category = QString::fromUtf8("Stavebné materiály a náradie pre dielne");
    list.item = QString::fromUtf8("Dlažba kamenná leštená, formát 60 x 60 cm");
    list.issuer = QString::fromUtf8("Administrátor Ďurčo-Šimonovič");
    list.customer = kCustomer;
    list.amountFrom = "999 999 999,99";
    list.amountTo = "999 999 999,99";
    list.year = "2025";
    list.rowCount = 3;
    list.homeSymbol = "Sk";
    list.homeTotals = {999999999.99};
    QHash<QString, QString> company;
    const QHash<QString, QString> row = billRow();
    for (const char *field : {"nazov", "ulica", "psc", "mesto", "stat", "ico", "dic", "icdph"})
        company.insert(QString::fromLatin1(field), row.value(QStringLiteral("firma_") + field));
    list.company = company;
    list.cell = [bills](int column, int) -> QString {
        if (!bills)
            return column == 0 ? kCustomer : column == 2 ? kBig : QStringLiteral("99 999");
        const char *const cells[] = {"FA2500123", "2025000123", "31.12.2025", "Administrátor Ďurčo-Šimonovič",
                                     nullptr, nullptr, nullptr, "Zaplatené v hotovosti pri prevzatí tovaru"};
        if (column == 4)
            return kCustomer;
        if (column == 5 || column == 6 || column == 11)
            return kBig;
        return column < 8 ? QString::fromUtf8(cells[column]) : QString();
    };
    return list;
}

// The constant symbol as the program prints it on the bill layout r
// (a symbol of its list bare where its box cannot show the description);
// a null text for a layout that prints none.
QString printedConstantSymbol(report::TrpReport &r, const Answers &answers)
{
    platform::Variant ks;
    if (!answers(QStringLiteral("db_ks"), 0, ks))
        return {};
    return app::PrintedConstantSymbol(r, ks.toString());
}

struct Layout {
    QString file;
    const char *dataSet;  // nullptr: none
    Answers answers;
};

class LayoutFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::InstallPrintingWithShippedLanguages();
    }

    void checkReceiptsAndLists();
    // The layout prepared with the answers; its faults, and those of the
    // texts that must show on one line.
    static QStringList prepared(const Layout &l, const QStringList &oneLine = {})
    {
        report::TrpUserDataSet rows(nullptr);
        rows.SetUserName(QString::fromLatin1(l.dataSet ? l.dataSet : "unused"));
        rows.SetRangeEnd(report::reCount);
        rows.SetRangeEndCount(2);
        report::TrpReport r;
        app::LoadReportLayout(r, l.file, l.dataSet ? &rows : nullptr);
        const QString ks = printedConstantSymbol(r, l.answers);
        r.OnGetValue = [&](const QString &name, platform::Variant &value) {
            if (!ks.isNull() && name == QLatin1String("db_ks"))
                value = ks;
            else
                l.answers(name, rows.RecNo(), value);
        };
        if (!r.PrepareReport(true))
            return {QStringLiteral("not prepared: ") + r.ErrorList().text()};
        return test::LayoutFaults(r) + test::OneLineFaults(r, oneLine);
    }

    test::ProgramFolders m_folders;
};

// The check itself sees each kind of fault it is there for.
TEST_F(LayoutFit, TheCheckSeesClippedSplitOverlappingAndCrossedTexts)
{
    report::TrpReport r;
    r.EngineOptions()->SetNewSilentMode(report::simSilent);
    auto *page = new report::TrpReportPage(&r);
    page->setName("Page1");
    for (auto setMargin : {&report::TrpReportPage::SetLeftMargin, &report::TrpReportPage::SetTopMargin,
                           &report::TrpReportPage::SetRightMargin, &report::TrpReportPage::SetBottomMargin})
        (page->*setMargin)(10);
    auto *band = new report::TrpReportTitle(page);
    band->setName("Title");
    band->SetBounds(0, 0, 700, 400);
    const auto memo = [band](const char *name, const char *text, QRectF bounds) {
        auto *m = new report::TrpMemoView(band);
        m->setName(QString::fromLatin1(name));
        m->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        m->SetText(QString::fromUtf8(text));
    };
    memo("Clipped", "Dlažba kamenná leštená", {0, 0, 40, 14});
    memo("Split", "SK31 1100 0000 0026 1234 5678", {0, 50, 60, 200});
    memo("Under", "Prvý", {300, 0, 100, 20});
    memo("Over", "Druhý", {310, 5, 100, 20});
    memo("Crossed", "Stolárstvo", {300, 100, 100, 20});
    auto *line = new report::TrpLineView(band);
    line->setName("Rule");
    line->SetBounds(290, 110, 200, 0);
    memo("Fits", "OK", {500, 0, 100, 20});
    // A list of captions beside their amounts, one of which wraps.
    memo("Captions", "DPH 10%\rDPH 19%\rK úhrade", {100, 150, 80, 60});
    memo("Amounts", "1 000,00 €\r150 000 000,00 €\r5,00 €", {185, 150, 70, 90});
    memo("Edge", "Strana 1", {640, 200, 100, 20});  // 4.2 mm from the right edge
    memo("Tiny", "IČO", {500, 300, 100, 20});
    band->FindObject("Tiny")->Font()->setSize(5);
    // A quantity whose unit the box sends to the next line.
    memo("Quantity", "1 000,00 hod", {500, 250, 60, 40});
    ASSERT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
    const QString faults = test::LayoutFaults(r).join('\n');
    for (const char *expected : {"Clipped \"Dlažba kamenná leštená\" needs", "Split \"SK31 1100 0000 0026 1234 5678\" splits",
                                 "Under \"Prvý\" overlaps page 1, Over", "Crossed \"Stolárstvo\" is crossed by page 1, line Rule",
                                 "page 1, Edge lies 4.2 mm from the paper's edge",
                                 "page 1, Tiny \"IČO\" is set in 5 pt, under 6 pt",
                                 "Captions \"DPH 10% DPH 19% K úhrade\" ends \"DPH 19%\" on line 2 "
                                 "but page 1, Amounts"})
        EXPECT_TRUE(faults.contains(QString::fromUtf8(expected))) << expected << "\n" << faults.toStdString();
    EXPECT_FALSE(faults.contains("Fits")) << faults.toStdString();
    // Figures that must show with their unit on one line.
    const QStringList wrapped = test::OneLineFaults(r, {QString::fromUtf8("1 000,00 hod"), QStringLiteral("OK")});
    ASSERT_EQ(wrapped.size(), 1) << wrapped.join('\n').toStdString();
    EXPECT_TRUE(wrapped[0].startsWith(QString::fromUtf8("page 1, Quantity \"1 000,00 hod\" does not show on one line")))
        << wrapped[0].toStdString();
}

// A dot-matrix report of one page with one-cell margins, and its title
// band, 80 cells wide and `rows` high.
report::TrpReportTitle *GridTitleBand(report::TrpReport &r, int rows)
{
    r.EngineOptions()->SetNewSilentMode(report::simSilent);
    r.SetDotMatrixReport(true);
    auto *page = new report::TrpDMPPage(&r);
    page->setName("Page1");
    page->SetLeftMargin(2.54);
    page->SetRightMargin(2.54);
    page->SetTopMargin(4.5);
    page->SetBottomMargin(4.5);
    auto *band = new report::TrpReportTitle(page);
    band->setName("Title");
    band->SetBounds(0, 0, 80 * report::DMPCellWidth, rows * report::DMPCellHeight);
    return band;
}

// On the character grid too: a cut text, two texts with no blank
// between them, a text under a frame line or right against one, a
// currency that loses its row, a text outside the page's margins and margins narrower than a
// dot-matrix printer prints.
TEST_F(LayoutFit, TheCheckSeesCutTouchingAndHiddenTextsOnTheGrid)
{
    report::TrpReport r;
    auto *band = GridTitleBand(r, 10);
    auto *page = dynamic_cast<report::TrpDMPPage *>(r.FindObject(QStringLiteral("Page1")));
    // Columns first..last on one row.
    const auto memo = [band](const char *name, const char *text, int first, int last, int row,
                             report::TrpHAlign align, int rows = 1) {
        auto *m = new report::TrpDMPMemoView(band);
        m->setName(QString::fromLatin1(name));
        m->SetBounds(first * report::DMPCellWidth, row * report::DMPCellHeight,
                     (last - first + 1) * report::DMPCellWidth, rows * report::DMPCellHeight);
        m->SetText(QString::fromUtf8(text));
        m->SetHAlign(align);
    };
    memo("Cut", "SUBASKBXXXX", 0, 5, 0, report::haLeft);
    memo("Label", "Číslo:", 10, 19, 0, report::haRight);
    memo("Value", "123", 20, 29, 0, report::haLeft);
    memo("Hidden", "Oprávnenie:", 0, 12, 3, report::haLeft);
    auto *rule = new report::TrpDMPLineView(band);
    rule->setName("Rule");
    rule->SetBounds(0, 3 * report::DMPCellHeight, 40 * report::DMPCellWidth, 0);
    memo("Apart", "Dátum:", 40, 46, 5, report::haLeft);
    memo("Date", "01.01.2025", 48, 57, 5, report::haLeft);
    // The printer gets "EUR": the currency needs a second row.
    memo("Euro", "1 500 000,00 €", 60, 73, 7, report::haRight);
    memo("Crowns", "1 500 000,00 Sk", 60, 74, 9, report::haRight);
    // Captions beside their amounts: "EUR" of the second amount takes a
    // row of its own, the captions below stand beside the wrong amounts.
    memo("Captions", "DPH 10%\rDPH 19%\rK úhrade", 0, 9, 4, report::haRight, 5);
    memo("Amounts", "1 000,00 €\r150 000 000,00 €\r5,00 €", 11, 27, 4, report::haRight, 5);
    // An amount that ends right before a frame line, and one a blank
    // apart from it.
    auto *edge = new report::TrpDMPLineView(band);
    edge->setName("Edge");
    edge->SetBounds(50 * report::DMPCellWidth, 7 * report::DMPCellHeight, 0, 1 * report::DMPCellHeight);
    memo("Against", "1 168,82 €", 36, 49, 7, report::haRight);
    memo("Clear", "1 168,82 Sk", 36, 48, 8, report::haRight);
    // Past the right margin of the page (81 columns inside its margins).
    memo("Outside", "Strana 1", 78, 85, 9, report::haLeft);
    const int usable = int(std::nearbyint((page->PaperWidth() - page->LeftMargin() - page->RightMargin()) *
                                      report::kPixelsPerMm / report::DMPCellWidth));
    ASSERT_EQ(usable, 81);
    ASSERT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
    QString faults = test::LayoutFaults(r).join('\n');
    for (const char *expected : {"Cut \"SUBASKBXXXX\" has", "Cut \"SUBASKBXXXX\" drops \"",
                                 "Label \"Číslo:\" runs into page 1, Value",
                                 "Hidden \"Oprávnenie:\" is drawn across a frame line",
                                 "Euro \"1 500 000,00 EUR\" drops \"EUR\"",
                                 "Against \"1 168,82 EUR\" ends against a frame line",
                                 "Outside \"Strana 1\" prints outside the page's margins",
                                 "Captions \"DPH 10% DPH 19% K úhrade\" ends \"DPH 19%\" on row 6 but page 1, "
                                 "Amounts \"1 000,00 EUR 150 000 000,00 EUR 5,00 EUR\" ends \"150 000 000,00 EUR\" "
                                 "beside it on row 7"})
        EXPECT_TRUE(faults.contains(QString::fromUtf8(expected))) << expected << "\n" << faults.toStdString();
    // A dot-matrix printer prints up to one cell from the paper's edge.
    for (const char *apart : {"Apart", "Date", "Crowns", "Clear", "margin of"})
        EXPECT_FALSE(faults.contains(QLatin1String(apart))) << faults.toStdString();

    // Preparing reloads the report's objects from their definition: the
    // page is found again.
    page = dynamic_cast<report::TrpDMPPage *>(r.FindObject(QStringLiteral("Page1")));
    ASSERT_NE(page, nullptr);
    page->SetLeftMargin(1);
    page->SetBottomMargin(4);
    ASSERT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
    faults = test::LayoutFaults(r).join('\n');
    for (const char *expected : {"page 1 has a left margin of 1.00 mm, a dot-matrix printer needs 2.54 mm",
                                 "page 1 has a bottom margin of 4.00 mm, a dot-matrix printer needs 4.5 mm"})
        EXPECT_TRUE(faults.contains(QString::fromUtf8(expected))) << expected << "\n" << faults.toStdString();
}

// Blocks side by side on the grid keep two blanks apart on every row:
// a supplier's name that fills its last cell and the customer's one
// blank after it read as one name. A caption a blank before its value
// ends in its colon, a rate in its sign: they stay as they are.
TEST_F(LayoutFit, TheCheckSeesBlocksOneBlankApartOnTheGrid)
{
    report::TrpReport r;
    auto *band = GridTitleBand(r, 7);
    const auto memo = [band](const char *name, const char *text, int first, int last, int row, int rows) {
        auto *m = new report::TrpDMPMemoView(band);
        m->setName(QString::fromLatin1(name));
        m->SetBounds(first * report::DMPCellWidth, row * report::DMPCellHeight,
                     (last - first + 1) * report::DMPCellWidth, rows * report::DMPCellHeight);
        m->SetText(QString::fromUtf8(text));
    };
    // The supplier's first row fills columns 1-40, the customer's name
    // starts in 42.
    memo("Supplier", "Podlahy Kováč s.r.o. - predaj a pokládka drevených podláh", 1, 40, 0, 2);
    memo("Customer", "Stavmont Prešov s.r.o.", 42, 79, 0, 1);
    // Two blanks apart, and a caption a blank before its value.
    memo("Left", "Banská Bystrica", 1, 15, 3, 1);
    memo("Right", "Slovensko", 18, 30, 3, 1);
    memo("Caption", "IČO:", 40, 43, 3, 1);
    memo("Value", "12345678", 45, 60, 3, 1);
    // Figures a blank apart read apart by their sign.
    memo("Rate", "19,5%", 1, 5, 5, 1);
    memo("Total", "1 000,00 Sk", 7, 17, 5, 1);
    ASSERT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
    const QString faults = test::LayoutFaults(r).join('\n');
    EXPECT_TRUE(faults.contains(QString::fromUtf8("Supplier \"Podlahy Kováč s.r.o. - predaj a pokládka drevených\" "
                                                  "stands one blank from page 1, Customer")))
        << faults.toStdString();
    for (const char *apart : {"Left", "Caption", "Rate"})
        EXPECT_FALSE(faults.contains(QLatin1String(apart))) << faults.toStdString();
}

// The line figures a dot-matrix bill prints: in euros (the printer gets
// "EUR", three cells for the sign) and in crowns. A figure wider than
// its column wraps at the blank before its currency and keeps every
// character.
struct LineFigures {
    const char *what;
    bool euroBill;
    const char *unitPrice, *lineTotal;
    const char *name = nullptr;  // nullptr: the longest name (three rows)
};
const LineFigures kCellFigures[] = {
    {"euro bill", true, "123 456,78 €", "1 500 000,00 €"},
    // On a line of one row the unit price and the line total fit their
    // cells with "€", not with "EUR".
    {"euro bill, lines of one row", true, "12 345,67 €", "123 456,70 €", "Stôl jedálenský"},
    {"crown bill", false, "123 456,78 Sk", "1 500 000,00 Sk"},
    {"crown bill, widest line total", false, "999 999,99 Sk", "9 999 999,99 Sk"},
    {"euro line total in the tens of millions", true, "999 999,99 €", "12 345 678,90 €"},
    // The widest a line total prints with its number on one row (the
    // currency below it), and the widest unit price.
    {"euro line total of 99 999 999,99", true, "9 999 999,99 €", "99 999 999,99 €"},
    {"crown line total of 99 999 999,99", false, "9 999 999,99 Sk", "99 999 999,99 Sk"},
    // A unit price prints up to four decimals where its line needs them
    // to check by hand: the widest with its number on one row, and the
    // widest on a line of one row.
    {"euro unit price of four decimals", true, "999 999,9999 €", "99 999 999,99 €"},
    {"crown unit price of four decimals", false, "999 999,9999 Sk", "99 999 999,99 Sk"},
    {"euro unit price of four decimals, lines of one row", true, "1 234,5678 €", "123 456,70 €", "Stôl jedálenský"},
};

TEST_F(LayoutFit, TheBillInEveryPrintLanguageShowsEveryValue)
{
    for (const char *language : {"SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"}) {
        SCOPED_TRACE(language);
        services::LoadPrintTexts(QString::fromUtf8(language));
        app::BillPrintData bill = extremeBill(QString::fromUtf8(language));
        ASSERT_EQ(bill.suma1Left.count(QChar(13)), 9) << "four rates, the advances and the rounding";
        ASSERT_EQ(bill.row.value("poznamka").size(), 232);
        const Answers answers = [&bill](const QString &n, int recNo, platform::Variant &v) {
            return app::BillPrintValue(bill, recNo, n, v);
        };
        const QStringList faults = prepared({QStringLiteral("faktura.rpx"), "rpUDSpolozky", answers});
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        for (const LineFigures &f : kCellFigures) {
            SCOPED_TRACE(f.what);
            bill = extremeBill(QString::fromUtf8(language), f.euroBill ? &kEuroSums[0] : nullptr);
            bill.lineCell = [&f, cell = bill.lineCell](int column, int row) {
                if (column == 4 || column == 6)
                    return QString::fromUtf8(column == 4 ? f.unitPrice : f.lineTotal);
                if (f.name && (column == 1 || column == 2))
                    return QString::fromUtf8(column == 1 ? f.name : "10,00 ks");
                return cell(column, row);
            };
            const QStringList cellFaults = prepared({QStringLiteral("faktura_ihlickova.rpx"), "rpUDSpolozky", answers});
            EXPECT_TRUE(cellFaults.isEmpty()) << cellFaults.join('\n').toStdString();
        }
    }
    services::LoadPrintTexts(QString());
}

// The dot-matrix bill as prepared from the bill's answers, with `lines`
// lines; the prepared report stays for the caller to read.
class PreparedCells {
public:
    PreparedCells(app::BillPrintData &bill, int lines)
        : m_rows(nullptr)
    {
        m_rows.SetUserName(QStringLiteral("rpUDSpolozky"));
        m_rows.SetRangeEnd(report::reCount);
        m_rows.SetRangeEndCount(lines);
        app::LoadReportLayout(m_report, QStringLiteral("faktura_ihlickova.rpx"), &m_rows);
        bill.row.insert(QStringLiteral("ks"), app::PrintedConstantSymbol(m_report, bill.row.value(QStringLiteral("ks"))));
        m_report.OnGetValue = [this, &bill](const QString &name, platform::Variant &value) {
            app::BillPrintValue(bill, m_rows.RecNo(), name, value);
        };
        m_prepared = m_report.PrepareReport(true);
    }
    bool prepared() const { return m_prepared; }
    report::TrpReport &report() { return m_report; }
    int pages() { return m_report.PreparedPages()->GetCount(); }
    // The memos of every prepared page whose text is `text`.
    QList<report::TrpCustomMemoView *> memosWithText(const QString &text)
    {
        QList<report::TrpCustomMemoView *> memos;
        for (int i = 0; i < pages(); ++i)
            for (report::TrpComponent *c : m_report.PreparedPages()->GetPage(i)->AllObjects())
                if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c); memo && memo->Text() == text)
                    memos << memo;
        return memos;
    }
    // The printer's file of the prepared pages, as text (code page 852,
    // printer commands out).
    QString printerFile(const QString &file)
    {
        report::TrpDotMatrixExport filter;
        filter.SetEscModel(1);
        filter.SetOEMConvert(true);
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        filter.SetSaveToFile(true);
        filter.SetFileName(file);
        EXPECT_TRUE(m_report.PreparedPages()->Export(&filter)) << m_report.ErrorList().text().toStdString();
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        bytes.replace(QByteArray("\x1b" "E"), "").replace(QByteArray("\x1b" "F"), "");
        return QStringDecoder("IBM852")(bytes);
    }

private:
    report::TrpUserDataSet m_rows;
    report::TrpReport m_report;
    bool m_prepared = false;
};

// A quantity keeps its unit on its row ("10,00 hod", not "10,00" above
// "hod"), in every print language, beside the longest name and figures.
TEST_F(LayoutFit, TheDotMatrixBillKeepsEachQuantityWithItsUnit)
{
    for (const char *language : {"SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"}) {
        services::LoadPrintTexts(QString::fromUtf8(language));
        for (const char *quantity : {"10,00 hod", "150,00 m2", "999,00 hod", "1 000,00 m"}) {
            SCOPED_TRACE(std::string(language) + ", " + quantity);
            app::BillPrintData bill = extremeBill(QString::fromUtf8(language));
            bill.lineCell = [quantity, cell = bill.lineCell](int column, int row) {
                if (column == 4 || column == 6)
                    return QString::fromUtf8(column == 4 ? "999 999,99 Sk" : "9 999 999,99 Sk");
                return column == 2 ? QString::fromUtf8(quantity) : cell(column, row);
            };
            PreparedCells cells(bill, 2);
            ASSERT_TRUE(cells.prepared()) << cells.report().ErrorList().text().toStdString();
            const QStringList faults = test::LayoutFaults(cells.report());
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            const auto memos = cells.memosWithText(QString::fromUtf8(quantity));
            ASSERT_EQ(memos.size(), 2);
            for (report::TrpCustomMemoView *memo : memos)
                EXPECT_EQ(report::TrpDotMatrixExport::MemoLines(*memo, true).size(), 1);
        }
    }
    services::LoadPrintTexts(QString());
}

// On the page bill a quantity up to 99 999,99 keeps a unit of up to three
// letters on its line, in every print language, beside the longest name
// and figures.
TEST_F(LayoutFit, ThePageBillKeepsEachQuantityWithItsUnit)
{
    for (const char *language : {"SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"}) {
        services::LoadPrintTexts(QString::fromUtf8(language));
        for (const char *quantity : {"1 000,00 hod", "99 999,99 hod", "99 999,99 ks", "99 999,99 mes", "99 999,99 kWh"}) {
            SCOPED_TRACE(std::string(language) + ", " + quantity);
            app::BillPrintData bill = extremeBill(QString::fromUtf8(language));
            bill.lineCell = [quantity, cell = bill.lineCell](int column, int row) {
                return column == 2 ? QString::fromUtf8(quantity) : cell(column, row);
            };
            const Answers answers = [&bill](const QString &n, int recNo, platform::Variant &v) {
                return app::BillPrintValue(bill, recNo, n, v);
            };
            const QStringList faults =
                prepared({QStringLiteral("faktura.rpx"), "rpUDSpolozky", answers}, {QString::fromUtf8(quantity)});
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        }
    }
    services::LoadPrintTexts(QString());
}

// A register entry of three lines (at half the page's width) shows whole
// in the preview and in the printer's file, its first and last words
// included; the two never show different rows of it.
TEST_F(LayoutFit, TheDotMatrixBillShowsAThreeLineAuthorisationWhole)
{
    services::LoadPrintTexts(QString::fromUtf8("SK - Slovenčina"));
    app::BillPrintData bill = extremeBill(QString::fromUtf8("SK - Slovenčina"));
    PreparedCells cells(bill, 2);
    ASSERT_TRUE(cells.prepared()) << cells.report().ErrorList().text().toStdString();
    const auto memos = cells.memosWithText(QString::fromUtf8(kAuthorisation));
    ASSERT_EQ(memos.size(), 1);
    // Lines at half the width: three.
    report::TrpDMPMemoView half(nullptr);
    half.SetBounds(0, 0, 32 * report::DMPCellWidth, 3 * report::DMPCellHeight);
    half.SetText(QString::fromUtf8(kAuthorisation));
    ASSERT_EQ(report::TrpDotMatrixExport::MemoLines(half, true).size(), 3);
    // On screen: the engine's text layout of the memo fits its rectangle.
    report::TrpCustomMemoView &memo = *memos.first();
    std::unique_ptr<report::TrpMemoTextLayout> layout = report::createMemoTextLayout();
    const QRect rect = memo.TextRect(1, 1, 0, 0);
    layout->Prepare(memo, rect, rect, 1, 1);
    EXPECT_LE(layout->TextHeight(), rect.height() + 0.5) << layout->WrappedText().toStdString();
    // On paper: every word, in order, on consecutive rows.
    QTemporaryDir dir;
    const QString paper = cells.printerFile(dir.filePath("bill.prn"));
    QStringList shown;
    const QStringList rows = paper.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i)
        if (const qsizetype at = rows[i].indexOf(QString::fromUtf8("Zapísaná v")); at >= 0) {
            for (int j = i; j < rows.size() && j < i + 3; ++j)
                shown << rows[j].mid(at, 65).trimmed();
            break;
        }
    const QString whole = QString::fromUtf8(kAuthorisation);
    EXPECT_EQ(shown.join(QLatin1Char(' ')).simplified().left(whole.size()), whole)
        << paper.toStdString();
    EXPECT_TRUE(test::LayoutFaults(cells.report()).filter(QStringLiteral("Zapísaná")).isEmpty());
    services::LoadPrintTexts(QString());
}

// Typed texts longer than their boxes even in the page's smallest type
// (a trade-permit line of 380 characters, names a register would not
// take): the check sees each cut, on the layout the user prints with,
// and the limit the fields and the printing refuse at is that layout's
// own: the longest start of the text they let through prints whole, one
// character more does not.
TEST_F(LayoutFit, TypedTextsPrintWholeUpToTheLimitTheirFieldsTell)
{
    services::LoadPrintTexts(QString::fromUtf8("SK - Slovenčina"));
    const QString authorisation =
        QString::fromUtf8("Zapísaná v Obchodnom registri Okresného súdu Bratislava I, oddiel Sro, vložka "
                          "č. 12345/B. Živnostenské oprávnenie vydal Okresný úrad Senec, odbor "
                          "živnostenského podnikania, č. ŽO-2015/01234.");
    const QString branches = QString::fromUtf8(" - prevádzky Senec, Šamorínska cesta 12, areál bývalých tehelní; "
                                               "Pezinok, Myslenická 3; Trnava, Bratislavská 110; Nitra, Štúrova 7");
    const struct {
        const char *field;
        QString text;
    } cases[] = {
        {"opravnenie", authorisation + QLatin1Char(' ') + authorisation},
        {"firma_nazov", kFirm + branches + branches},
        {"odberatel_nazov", kCustomer + branches + branches + branches},
    };
    for (const bool dotMatrix : {false, true}) {
        const QString layout = app::BillLayoutFile(test::BillLayoutOf(dotMatrix));
        SCOPED_TRACE(layout.toStdString());
        for (const auto &c : cases) {
            SCOPED_TRACE(c.field);
            const app::BoxFit fit =
                test::FitOnPrintedBill(QStringLiteral("db_") + QLatin1String(c.field), c.text, layout);
            EXPECT_FALSE(fit.whole);
            ASSERT_GT(fit.characters, 0);
            ASSERT_LT(fit.characters, c.text.size());
            // The faults of the bill's layout that name the text in the field.
            const auto faultsWith = [&c, &layout](const QString &text) {
                app::BillPrintData bill = extremeBill(QString::fromUtf8("SK - Slovenčina"));
                bill.row.insert(QLatin1String(c.field), text);
                const Answers answers = [&bill](const QString &n, int recNo, platform::Variant &v) {
                    return app::BillPrintValue(bill, recNo, n, v);
                };
                return prepared({layout, "rpUDSpolozky", answers}).filter(text.left(30));
            };
            EXPECT_FALSE(faultsWith(c.text).isEmpty());
            const QStringList longest = faultsWith(c.text.left(fit.characters));
            EXPECT_TRUE(longest.isEmpty()) << longest.join('\n').toStdString();
            EXPECT_FALSE(faultsWith(c.text.left(fit.characters + 1)).isEmpty()) << fit.characters;
        }
    }
    services::LoadPrintTexts(QString());
}

// A bill of seven lines whose names take two rows each, with two VAT
// rates and a rounding, prints on one sheet: its summary is as tall as
// its entries.
TEST_F(LayoutFit, ASevenLineBillWithWrappedNamesTakesOneSheet)
{
    services::LoadPrintTexts(QString::fromUtf8("SK - Slovenčina"));
    app::BillTotalsInput input;
    input.showsVat = true;
    input.homeSymbol = "Sk";
    input.billStep = 0.5;
    input.lines = {{10, 1100}, {19, 2345.6}};
    const app::BillTotals totals = app::computeBillTotals(input);
    app::BillPrintData bill;
    bill.language = QString::fromUtf8("SK - Slovenčina");
    bill.suma1Left = totals.left;
    bill.suma2Right = totals.right;
    bill.sumaCelkom = totals.total;
    bill.sumaKUhrade = totals.due;
    bill.row = billRow();
    bill.row.insert("poznamka", QString::fromUtf8("Ďakujeme za objednávku."));
    // Two rows of the name's column: "Montáž" and "kuchynskej linky".
    const QString name = QString::fromUtf8("Montáž kuchynskej linky");
    bill.lineCell = [&name](int column, int) {
        const char *const cells[] = {"M1", nullptr, "10,00 hod", "0%", "45,00 Sk", "19%", "450,00 Sk"};
        return column == 1 ? name : QString::fromUtf8(cells[column]);
    };
    PreparedCells cells(bill, 7);
    ASSERT_TRUE(cells.prepared()) << cells.report().ErrorList().text().toStdString();
    const auto names = cells.memosWithText(name);
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(report::TrpDotMatrixExport::MemoLines(*names.first(), true).size(), 2);
    EXPECT_EQ(cells.pages(), 1);
    const QStringList faults = test::LayoutFaults(cells.report());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    QTemporaryDir dir;
    const QString paper = cells.printerFile(dir.filePath("seven.prn"));
    EXPECT_EQ(paper.count(QLatin1Char('\f')), 1) << paper.toStdString();
    EXPECT_EQ(paper.count(QString::fromUtf8("10,00 hod")), 7) << paper.toStdString();
    EXPECT_TRUE(paper.contains(totals.due)) << paper.toStdString();
    services::LoadPrintTexts(QString());
}

// The bill's summary lists captions and amounts side by side: each
// caption stays on its amount's row for every sum the editor accepts,
// up to 999 999 999 999,99 and its negative, in every print language,
// on the dot-matrix bill and on the page bill.
TEST_F(LayoutFit, TheBillSummaryKeepsEveryCaptionBesideItsAmount)
{
    for (const char *language : {"SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"}) {
        SCOPED_TRACE(language);
        services::LoadPrintTexts(QString::fromUtf8(language));
        for (const EuroSums &sums : kEuroSums) {
            SCOPED_TRACE(sums.what);
            app::BillPrintData bill = extremeBill(QString::fromUtf8(language), &sums);
            bill.lineCell = [cell = bill.lineCell](int column, int row) {
                return column == 6 ? QString::fromUtf8("1 500 000,00 €") : cell(column, row);
            };
            ASSERT_EQ(bill.sumaCelkom.toStdString(), sums.total);
            ASSERT_EQ(bill.sumaKUhrade.toStdString(), sums.due);
            ASSERT_GE(bill.suma1Left.count(QChar(13)), 7) << "four rates with base and VAT";
            const Answers answers = [&bill](const QString &n, int recNo, platform::Variant &v) {
                return app::BillPrintValue(bill, recNo, n, v);
            };
            for (const QString &layout : {QStringLiteral("faktura_ihlickova.rpx"), QStringLiteral("faktura.rpx")}) {
                const QStringList faults = prepared({layout, "rpUDSpolozky", answers});
                EXPECT_TRUE(faults.isEmpty()) << layout.toStdString() << "\n" << faults.join('\n').toStdString();
            }
        }
    }
    services::LoadPrintTexts(QString());
}

// The interface language's texts, and those a print language loaded
// for the last bill replaced (they share the report texts).
TEST_F(LayoutFit, ReceiptsAndListsShowEveryValue)
{
    for (const char *language : {"", "SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"}) {
        SCOPED_TRACE(language);
        services::LoadPrintTexts(QString::fromUtf8(language));
        checkReceiptsAndLists();
    }
    services::LoadPrintTexts(QString());
}

void LayoutFit::checkReceiptsAndLists()
{
    const app::ReceiptData receipt = extremeReceipt();
    const app::ListReportData bills = extremeList(true), others = extremeList(false);
    const auto overview = [&](app::OverviewTab tab) -> Answers {
        const app::ListReportData &list = tab == app::OverviewTab::Bills ? bills : others;
        return [tab, &list](const QString &n, int recNo, platform::Variant &v) {
            return app::OverviewReportValue(tab, list, recNo, n, v);
        };
    };
    const Answers receiptAnswers = [&receipt](const QString &n, int, platform::Variant &v) {
        return app::ReceiptValue(receipt, n, v);
    };
    const Layout layouts[] = {
        {"prijmovy_doklad.rpx", nullptr, receiptAnswers},
        {"prijmovy_doklad_2x.rpx", nullptr, receiptAnswers},
        {"zoznam_faktur.rpx", "rpUDTzoznamf",
         [&bills](const QString &n, int recNo, platform::Variant &v) {
             return app::BillListReportValue(bills, recNo, n, v);
         }},
        {"prehlad_faktur.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Bills)},
        {"prehlad_odberatelov.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Customers)},
        {"prehlad_kategorii.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Categories)},
        {"prehlad_poloziek.rpx", "rpUDTzoznamf", overview(app::OverviewTab::Items)},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.file.toStdString());
        const QStringList faults = prepared(l);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

} // namespace
