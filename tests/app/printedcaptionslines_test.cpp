// Every word a document prints stands clear of the frame lines around it,
// its ascent and descent included, in every print language: each document
// is prepared, exported by the program's PDF export and read back with
// poppler's word boxes (from the font's ascent down to its descent) and
// the lines its page strokes. A caption set on a rule ("specifický symb."
// and "Spezifischer Symbol:" with their descenders on the title strip's
// bottom line) or under one touches it on paper.
#include "app/printing/billprintvalues.h"
#include "app/printing/listreportvalues.h"
#include "app/printing/receiptvalues.h"
#include "app/printing/reportlayouts.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/printlanguages.h"
#include "tests/app/printingsetup.h"
#include "tests/report/export/pdftools.h"
#include "tests/support/programfolders.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace bralvo;
namespace pdf = bralvo::report::testing;

namespace {

using Answers = std::function<bool(const QString &name, int recNo, platform::Variant &value)>;

// Report pixels to PDF points: a page height in millimetres times kPixelsPerMm times 0.75 gives
// the points in which poppler reports word boxes and strokes.
constexpr double kPointsPerPixel = 0.75;

// The least room between a word's box and a line's ink: a few dots of a
// 400 dpi print (0.18 pt each), so the two never meet on paper.
constexpr double kClearance = 0.5;

// Each entry is loaded in turn as the print language; the first two letters, lower-cased, end a
// document's file name, so "SK - Slovenčina" exported as the bill gives "bill-sk.pdf".
const char *const kLanguages[] = {"", "SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"};

// The kind picks the bill's flags in bill(); the bill layouts of kDocuments each appear once per
// kind.
enum class BillKind { Ordinary, Advance, TwoCurrencies };

// A bill that fills every caption's value: an ordinary one, an advance
// bill of an issuer who is no VAT payer, and one in two currencies.
app::BillPrintData bill(const QString &language, BillKind kind)
{
    app::BillPrintData b;
    b.language = language;
    // The advance kind sets two flags at once: the bill is an advance and it hides VAT, so it
    // stands for an issuer who is no VAT payer; the other two kinds show VAT.
    b.advance = kind == BillKind::Advance;
    b.showsVat = kind != BillKind::Advance;
    // Each of these holds two lines split by \r, matched in order: 1 250,00 € plus 250,00 € gives
    // the 1 500,00 € set as both the total and the amount due.
    b.suma1Left = QString::fromUtf8("základ pre 20%\rDPH 20%");
    b.suma2Right = QString::fromUtf8("1 250,00 €\r250,00 €");
    b.sumaCelkom = b.sumaKUhrade = QString::fromUtf8("1 500,00 €");
    // Only the two-currency bill fills these: at the rate 30,1260 the 1 500,00 € due comes to 1
    // 500 × 30,126 = 45 189,00 Sk, the second amount due.
    if (kind == BillKind::TwoCurrencies) {
        b.inForeignCurrency = b.inTwoCurrencies = true;
        b.foreignIso = QStringLiteral("EUR");
        b.homeIso = QStringLiteral("SKK");
        b.rate = QStringLiteral("30,1260");
        b.secondaryKUhrade = QString::fromUtf8("45 189,00 Sk");
    }
    const std::pair<const char *, const char *> fields[] = {
        {"firma_nazov", "Stolárstvo Šimon s.r.o."}, {"firma_ulica", "Dlhá 7"}, {"firma_psc", "903 01"},
        {"firma_mesto", "Senec"}, {"firma_stat", "Slovensko"}, {"firma_ico", "35123456"},
        {"firma_dic", "2020123456"}, {"firma_icdph", "SK2020123456"}, {"odberatel_nazov", "Pekáreň Ďurčo s.r.o."},
        {"odberatel_ulica", "Štúrova 12"}, {"odberatel_psc", "010 01"}, {"odberatel_mesto", "Žilina"},
        {"odberatel_stat", "Slovensko"}, {"odberatel_ico", "42123456"}, {"odberatel_dic", "2023123456"},
        {"odberatel_icdph", "SK2023123456"}, {"cislo", "FA2500123"}, {"cislo_objednavky", "OBJ-2025/0456"},
        {"vs", "2025000123"}, {"ks", "0308"}, {"ss", "9876543210"}, {"forma_uhrady", "prevodom"},
        {"opravnenie", "Zapísaná v Obchodnom registri Okresného súdu Bratislava I"},
        {"datum_vystavenia", "2025-03-05"}, {"datum_splatnosti", "2025-03-19"}, {"datum_dodania", "2025-03-05"},
        {"datum_platby", "2025-03-19"}, {"nazov_banky", "Všeobecná úverová banka, a.s."},
        {"cislo_uctu", "2612345678/1100"}, {"swift", "SUBASKBX"}, {"iban", "SK31 1100 0000 0026 1234 5678"},
        {"telefon", "+421 2 1234 5678"}, {"fax", "+421 2 1234 5679"}, {"email", "faktury@simon.sk"},
        {"uzivatel_textpodpis", "Eva Adminová"}, {"poznamka", "Tovar zostáva majetkom dodávateľa do zaplatenia."},
    };
    // Keys are plain ASCII and read as Latin-1; values carry diacritics and are read as UTF-8.
    for (const auto &f : fields)
        b.row.insert(QString::fromLatin1(f.first), QString::fromUtf8(f.second));
    // The row number is ignored, so every item line prints the same seven cells; the column
    // indexes them from 0 to 6.
    b.lineCell = [](int column, int) {
        const char *const cells[] = {"P1", "Pokládka dubových parkiet", "12,00 m2", "5%", "104,17 €", "20%",
                                     "1 250,00 €"};
        return QString::fromUtf8(cells[column]);
    };
    return b;
}

Answers billAnswers(const QString &language, BillKind kind)
{
    // The init-capture stores the bill inside the closure, so the returned Answers owns its data
    // after bill() has returned.
    return [data = bill(language, kind)](const QString &n, int recNo, platform::Variant &v) {
        return app::BillPrintValue(data, recNo, n, v);
    };
}

Answers receiptAnswers()
{
    app::ReceiptData r;
    // A receipt ignores the print language and the record number; home and foreign currency are
    // both EUR.
    r.date = QDate(2025, 3, 19);
    r.homeAmount = QStringLiteral("1 500,00");
    r.homeSymbol = QString::fromUtf8("€");
    r.homeIso = r.foreignIso = QStringLiteral("EUR");
    r.number = QStringLiteral("PD2500017");
    r.purpose = QStringLiteral("FA2500123");
    const std::pair<const char *, const char *> fields[] = {
        {"firma", "Stolárstvo Šimon s.r.o."}, {"ulica", "Dlhá 7"}, {"psc", "903 01"}, {"mesto", "Senec"},
        {"stat", "Slovensko"}, {"ico", "35123456"}, {"dic", "2020123456"}, {"icdph", "SK2020123456"},
        {"firmao", "Pekáreň Ďurčo s.r.o."}, {"ulicao", "Štúrova 12"}, {"psco", "010 01"}, {"mestoo", "Žilina"},
        {"stato", "Slovensko"}, {"icoo", "42123456"}, {"dico", "2023123456"}, {"icdpho", "SK2023123456"},
        {"vs", "2025000123"}, {"vystavil", "Eva Adminová"},
    };
    for (const auto &f : fields)
        r.row.insert(QString::fromLatin1(f.first), QString::fromUtf8(f.second));
    // The closure keeps its own copy of r, for the same reason as billAnswers.
    return [r](const QString &n, int, platform::Variant &v) { return app::ReceiptValue(r, n, v); };
}

// A list of unpaid advance bills of a period, by a user and for a
// customer, with every filter's caption shown.
app::ListReportData listData(bool bills)
{
    app::ListReportData l;
    l.advanceBills = bills;
    // The bill list filters unpaid bills; the overviews without bills take every payment state.
    l.payment = bills ? db::PaymentStateFilter::Unpaid : db::PaymentStateFilter::All;
    l.from = QDate(2025, 1, 1);
    l.to = QDate(2025, 12, 31);
    l.year = QStringLiteral("2025");
    l.category = QString::fromUtf8("Drevené podlahy");
    l.item = QString::fromUtf8("Pokládka parkiet");
    l.issuer = QString::fromUtf8("Eva Adminová");
    l.customer = QString::fromUtf8("Pekáreň Ďurčo s.r.o. - 42123456");
    l.amountFrom = QStringLiteral("100,00");
    l.amountTo = QStringLiteral("99 999,00");
    l.rowCount = 4;
    l.homeSymbol = QString::fromUtf8("€");
    l.homeTotals = {1500, 250};
    l.company = QHash<QString, QString>{{"nazov", QString::fromUtf8("Stolárstvo Šimon s.r.o.")},
                                        {"ulica", QString::fromUtf8("Dlhá 7")}, {"psc", "903 01"},
                                        {"mesto", "Senec"}, {"stat", "Slovensko"}, {"ico", "35123456"},
                                        {"dic", "2020123456"}, {"icdph", "SK2020123456"}};
    // The overviews other than bills fill only columns 0 (customer) and 2 (amount), every other
    // column reads "2"; the bill list has eight columns, and any column past 7 reads empty.
    l.cell = [bills](int column, int) -> QString {
        if (!bills)
            return QString::fromUtf8(column == 0 ? "Pekáreň Ďurčo s.r.o." : column == 2 ? "1 500,00 €" : "2");
        const char *const cells[] = {"FA2500123", "2025000123", "05.03.2025", "Eva Adminová", "Pekáreň Ďurčo s.r.o.",
                                     "1 500,00 €", "1 500,00 €", "Záloha na materiál"};
        return column < 8 ? QString::fromUtf8(cells[column]) : QString();
    };
    return l;
}

Answers billListAnswers()
{
    return [data = listData(true)](const QString &n, int recNo, platform::Variant &v) {
        return app::BillListReportValue(data, recNo, n, v);
    };
}

Answers overviewAnswers(app::OverviewTab tab)
{
    // Only the Bills tab gets the bill-list cells; the customer, category and item tabs all share
    // the short three-column answers.
    return [tab, data = listData(tab == app::OverviewTab::Bills)](const QString &n, int recNo,
                                                                   platform::Variant &v) {
        return app::OverviewReportValue(tab, data, recNo, n, v);
    };
}

// One printed document: its layout and the answers of the window that
// prints it, in the print language loaded.
struct Document {
    // Ends the exported file's name, ahead of the language letters.
    const char *name;
    const char *layout;
    // The data set's user name, set on the rows and passed to the layout only when given.
    const char *dataSet;  // nullptr: none
    // Called with the language being tested; only the bill entries pass it on, the receipts and
    // lists ignore it.
    std::function<Answers(const QString &language)> answers;
};

// Thirteen documents, each exported in all five languages: 65 PDFs checked in one test.
const Document kDocuments[] = {
    {"bill", "faktura.rpx", "rpUDSpolozky", [](const QString &l) { return billAnswers(l, BillKind::Ordinary); }},
    {"advance-bill", "faktura.rpx", "rpUDSpolozky",
     [](const QString &l) { return billAnswers(l, BillKind::Advance); }},
    {"two-currency-bill", "faktura.rpx", "rpUDSpolozky",
     [](const QString &l) { return billAnswers(l, BillKind::TwoCurrencies); }},
    {"dot-matrix-bill", "faktura_ihlickova.rpx", "rpUDSpolozky",
     [](const QString &l) { return billAnswers(l, BillKind::Ordinary); }},
    {"dot-matrix-advance-bill", "faktura_ihlickova.rpx", "rpUDSpolozky",
     [](const QString &l) { return billAnswers(l, BillKind::Advance); }},
    {"dot-matrix-two-currency-bill", "faktura_ihlickova.rpx", "rpUDSpolozky",
     [](const QString &l) { return billAnswers(l, BillKind::TwoCurrencies); }},
    {"receipt", "prijmovy_doklad.rpx", nullptr, [](const QString &) { return receiptAnswers(); }},
    {"two-receipts", "prijmovy_doklad_2x.rpx", nullptr, [](const QString &) { return receiptAnswers(); }},
    {"bill-list", "zoznam_faktur.rpx", "rpUDTzoznamf", [](const QString &) { return billListAnswers(); }},
    {"bills-overview", "prehlad_faktur.rpx", "rpUDTzoznamf",
     [](const QString &) { return overviewAnswers(app::OverviewTab::Bills); }},
    {"customers-overview", "prehlad_odberatelov.rpx", "rpUDTzoznamf",
     [](const QString &) { return overviewAnswers(app::OverviewTab::Customers); }},
    {"categories-overview", "prehlad_kategorii.rpx", "rpUDTzoznamf",
     [](const QString &) { return overviewAnswers(app::OverviewTab::Categories); }},
    {"items-overview", "prehlad_poloziek.rpx", "rpUDTzoznamf",
     [](const QString &) { return overviewAnswers(app::OverviewTab::Items); }},
};

// How far the word's box stays from the ink of a straight line that runs
// beside it (negative: the line crosses it); none for a line that passes
// it by, or a slanted one.
std::optional<double> gapTo(const QRectF &box, const pdf::PdfStroke &s)
{
    const QLineF &l = s.line;
    const double half = s.width / 2;
    // A horizontal stroke: its y values differ by under 0.01 pt.
    if (std::abs(l.y1() - l.y2()) < 0.01) {
        if (std::max(l.x1(), l.x2()) <= box.left() || std::min(l.x1(), l.x2()) >= box.right())
            return std::nullopt;
        // The gap is the larger of the word's top below the line's lower ink edge and the line's
        // upper ink edge above the word's bottom. A box from 100 to 110 pt and a 1 pt line at 111
        // gives max(100 − 111.5, 110.5 − 110) = 0.5, just enough; a line at 105 gives −5.5, a
        // crossing.
        return std::max(box.top() - (l.y1() + half), (l.y1() - half) - box.bottom());
    }
    // A vertical stroke, measured the same way against the box's left and right sides.
    if (std::abs(l.x1() - l.x2()) < 0.01) {
        if (std::max(l.y1(), l.y2()) <= box.top() || std::min(l.y1(), l.y2()) >= box.bottom())
            return std::nullopt;
        return std::max(box.left() - (l.x1() + half), (l.x1() - half) - box.right());
    }
    return std::nullopt;
}

QStringList wordsOnLines(const QList<pdf::PdfWord> &words, const QList<pdf::PdfStroke> &strokes)
{
    QStringList faults;
    // Every word is tried against every stroke; each pair closer than kClearance adds one fault,
    // with x to one decimal and y to two, so all faults of a page show at once.
    for (const pdf::PdfWord &w : words)
        for (const pdf::PdfStroke &s : strokes)
            if (const auto gap = gapTo(w.box, s); gap && *gap < kClearance)
                faults << QStringLiteral("\"%1\" (%2-%3 x %4-%5 pt) is %6 pt from the line %7,%8 - %9,%10")
                              .arg(w.text)
                              .arg(w.box.left(), 0, 'f', 1)
                              .arg(w.box.right(), 0, 'f', 1)
                              .arg(w.box.top(), 0, 'f', 2)
                              .arg(w.box.bottom(), 0, 'f', 2)
                              .arg(*gap, 0, 'f', 2)
                              .arg(s.line.x1(), 0, 'f', 1)
                              .arg(s.line.y1(), 0, 'f', 2)
                              .arg(s.line.x2(), 0, 'f', 1)
                              .arg(s.line.y2(), 0, 'f', 2);
    return faults;
}

class PrintedCaptions : public ::testing::Test {
protected:
    void SetUp() override { test::InstallPrintingWithShippedLanguages(); }
    // Each pass loads a language; loading the empty name again keeps the last one from being left
    // loaded for the tests that follow.
    void TearDown() override { services::LoadPrintTexts(QString()); }

    // The document prepared on one page and exported to a PDF, which the
    // screenshot folder keeps under its name, when one is given.
    QString exported(const Document &d, const Answers &answers, const QString &name, double &pageHeight)
    {
        // The rows exist even without a data set, but the layout receives them only when the
        // document names one.
        report::TrpUserDataSet rows(nullptr);
        if (d.dataSet)
            rows.SetUserName(QString::fromLatin1(d.dataSet));
        rows.SetRangeEnd(report::reCount);
        // Two item records, so a band repeats once and the page keeps room to stay a single page.
        rows.SetRangeEndCount(2);
        report::TrpReport r;
        app::LoadReportLayout(r, QString::fromLatin1(d.layout), d.dataSet ? &rows : nullptr);
        // The callback captures answers and rows by reference; both live until this function
        // returns, with the report itself.
        r.OnGetValue = [&](const QString &n, platform::Variant &value) { answers(n, rows.RecNo(), value); };
        EXPECT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
        // The words and strokes are read from page 1 only, so a second page would go unchecked.
        EXPECT_EQ(r.PreparedPages()->GetCount(), 1) << "the lines are read from the first page only";
        const report::TrpReportPage &page = *r.PreparedPages()->GetPage(0);
        // Millimetres to points, the height firstPageStrokes needs for its coordinates from the
        // top-left corner.
        pageHeight = page.PaperHeight() * report::kPixelsPerMm * kPointsPerPixel;
        report::TrpPDFExport filter;
        report::SetProgramPdfOptions(filter, false);
        filter.SetOpenAfterExport(false);
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        const QString file = QDir(m_dir.path()).filePath(name + QStringLiteral(".pdf"));
        filter.SetFileName(file);
        EXPECT_TRUE(r.PreparedPages()->Export(&filter)) << r.ErrorList().text().toStdString();
        if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty())
            QFile::copy(file, QDir(shots).filePath(name + QStringLiteral(".pdf")));
        return file;
    }

    test::ProgramFolders m_folders;
    QTemporaryDir m_dir;
};

TEST_F(PrintedCaptions, EveryDocumentPrintsItsWordsClearOfItsFrameLinesInEveryPrintLanguage)
{
    // The language is loaded once and every document is exported under it before the next
    // language.
    for (const char *language : kLanguages) {
        services::LoadPrintTexts(QString::fromUtf8(language));
        for (const Document &d : kDocuments) {
            const QString name =
                QStringLiteral("%1-%2").arg(QLatin1String(d.name), QString::fromUtf8(language).left(2).toLower());
            SCOPED_TRACE(name.toStdString());
            double pageHeight = 0;
            // Each export gets fresh answers for its language; pageHeight is filled by exported()
            // before the strokes are read.
            const QString file = exported(d, d.answers(QString::fromUtf8(language)), name, pageHeight);
            const QList<pdf::PdfWord> words = pdf::firstPageWords(file);
            const QList<pdf::PdfStroke> strokes = pdf::firstPageStrokes(file, pageHeight);
            // An ASSERT here ends the whole test, so a document that reads back too few words or
            // strokes skips every document and language after it.
            ASSERT_GT(words.size(), 20);
            ASSERT_GT(strokes.size(), 2);
            // An empty list means every word kept at least kClearance from every frame line beside
            // it.
            const QStringList faults = wordsOnLines(words, strokes);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        }
    }
}

} // namespace
