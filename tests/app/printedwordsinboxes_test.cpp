// Every word a list, an overview or a bill prints stands whole inside
// its own box on paper: each layout is prepared, exported by the
// program's PDF export and read back with poppler's word boxes. A word
// printed over another (pdftotext reads the two as one, "odberateli(neuhradené)"),
// broken inside at a line's end ("Rechnungsnum" over "mer") or
// reaching past its box onto a frame line is missing from its box.
// The lists are printed in every state of their filters (each payment
// state, ordinary and advance bills, a period and the whole period) with
// the longest texts their filter boxes print, in every print language.
#include "tests/app/printedbox.h"
#include "tests/report/export/pdftools.h"

#include "app/printing/billprintvalues.h"
#include "app/printing/listreportvalues.h"
#include "app/printing/reportlayouts.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trplineview.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/globals.h"
#include "services/printlanguages.h"
#include "tests/support/programfolders.h"
#include "tests/app/printingsetup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace bralvo;
namespace pdf = bralvo::report::testing;

namespace {

using Answers = std::function<bool(const QString &name, int recNo, platform::Variant &value)>;

constexpr double kPointsPerPixel = 0.75;

const char *const kLanguages[] = {"", "SK - Slovenčina", "CS - Čeština", "EN - English", "DE - Deutsch"};

// Texts of the most characters their fields take (200); the filter
// boxes print the longest start of each that they show whole.
const QString kLongIssuer = QString::fromUtf8(
    "Ing. Mgr. Katarína Kováčová-Šťastná, PhD., vedúca oddelenia fakturácie a správy pohľadávok "
    "pobočky Banská Bystrica, zástupkyňa riaditeľa pre ekonomické záležitosti a vzťahy so zákazníkmi");
const QString kLongCustomer = QString::fromUtf8(
    "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, "
    "Banská Bystrica, zastúpené predsedom Ing. Pavlom Šťastným, PhD. - 42123456");
const QString kLongCategory = QString::fromUtf8(
    "Stavebné materiály, náradie a príslušenstvo pre stolárske, tesárske a pokrývačske dielne a ich prevádzky");
const QString kLongItem = QString::fromUtf8(
    "Dlažba kamenná leštená, formát 60 x 60 cm, hrúbka 2 cm, protišmyková úprava R10, balenie 1,44 m2 na palete");
const QString kCustomerInRows = QString::fromUtf8("Pekáreň Ďurčo, výroba a predaj pečiva a cukroviniek, s. r.o.");
// The most an amount filter holds: 15 digits, as formatted on leaving.
const QString kLongAmount = QStringLiteral("999 999 999 999 999,00");

const db::PaymentStateFilter kPayments[] = {db::PaymentStateFilter::All, db::PaymentStateFilter::Unpaid,
                                            db::PaymentStateFilter::Overpaid, db::PaymentStateFilter::Paid};

// The longest start of text the list layout's box of [name] shows whole.
QString longestPrinted(const QString &layout, const QString &name, const QString &text)
{
    return text.left(test::FitOnPrintedBill(name, text, layout).characters);
}

app::ListReportData listData(const QString &layout, bool bills)
{
    app::ListReportData list;
    list.from = QDate(2025, 1, 1);
    list.to = QDate(2025, 12, 31);
    list.year = QStringLiteral("2025");
    list.issuer = longestPrinted(layout, QStringLiteral("db_vystavil"), kLongIssuer);
    list.customer = longestPrinted(layout, QStringLiteral("db_odberatelovi"), kLongCustomer);
    list.category = longestPrinted(layout, QStringLiteral("db_katpoloziek"), kLongCategory);
    list.item = longestPrinted(layout, QStringLiteral("db_polozky"), kLongItem);
    list.amountFrom = longestPrinted(layout, QStringLiteral("db_suma_od"), kLongAmount);
    list.amountTo = longestPrinted(layout, QStringLiteral("db_suma_do"), kLongAmount);
    list.rowCount = 4;
    list.homeSymbol = QStringLiteral("Sk");
    list.homeTotals = {999999999.99, 1};
    list.company = QHash<QString, QString>{
        {"nazov", QString::fromUtf8("Stolárstvo a tesárstvo Šimon a synovia, spol. s r. o., Senec")},
        {"ulica", QString::fromUtf8("Námestie Slobody 1234/56")}, {"psc", "811 02"},
        {"mesto", QString::fromUtf8("Bratislava - Staré Mesto")}, {"stat", QString::fromUtf8("Slovenská republika")},
        {"ico", "35123456"}, {"dic", "2020123456"}, {"icdph", "SK2020123456"}};
    list.cell = [bills](int column, int) -> QString {
        if (!bills)
            return column == 0 ? kCustomerInRows : column == 2 ? QStringLiteral("999 999 999,99 Sk")
                                                               : QStringLiteral("99 999");
        const char *const cells[] = {"FA2500123", "2025000123", "31.12.2025", "Administrátor Ďurčo-Šimonovič",
                                     nullptr, "999 999 999,99 Sk", "999 999 999,99 Sk",
                                     "Zaplatené v hotovosti pri prevzatí tovaru"};
        if (column == 4)
            return kCustomerInRows;
        return column < 8 ? QString::fromUtf8(cells[column]) : QString();
    };
    return list;
}

class PrintedWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::InstallPrintingWithShippedLanguages();
    }
    void TearDown() override { services::LoadPrintTexts(QString()); }

    // The words of the layout's prepared first page that its PDF does not
    // show whole inside their memo or sets on a line, and the PDF's words
    // printed over one another. The PDF is kept under `name` in the
    // screenshot folder, when one is given, with its page drawn.
    QStringList wordsOutsideTheirBoxes(const QString &layout, const char *dataSet, const Answers &answers,
                                       const QString &name)
    {
        report::TrpUserDataSet rows(nullptr);
        rows.SetUserName(QString::fromLatin1(dataSet));
        rows.SetRangeEnd(report::reCount);
        rows.SetRangeEndCount(2);
        report::TrpReport r;
        app::LoadReportLayout(r, layout, &rows);
        r.OnGetValue = [&](const QString &n, platform::Variant &value) { answers(n, rows.RecNo(), value); };
        if (!r.PrepareReport(true))
            return {QStringLiteral("not prepared: ") + r.ErrorList().text()};
        report::TrpPDFExport filter;
        report::SetProgramPdfOptions(filter, false);
        filter.SetOpenAfterExport(false);
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        const QString file = QDir(m_dir.path()).filePath(name + QStringLiteral(".pdf"));
        filter.SetFileName(file);
        if (!r.PreparedPages()->Export(&filter))
            return {QStringLiteral("not exported: ") + r.ErrorList().text()};
        if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
            pdf::renderFirstPage(file, 100).save(QDir(shots).filePath(name + QStringLiteral(".png")));
            QFile::copy(file, QDir(shots).filePath(name + QStringLiteral(".pdf")));
        }
        const QList<pdf::PdfWord> words = pdf::firstPageWords(file);
        report::TrpReportPage &page = *r.PreparedPages()->GetPage(0);
        return pdf::overlappingWords(words) + onUprightLines(page, words) + outsideBoxes(page, words);
    }

private:
    // A page's point of the prepared page's object position (pixels from
    // its margins).
    static QPointF pointOf(const report::TrpReportPage &page, double x, double y)
    {
        return QPointF((page.LeftMargin() * report::kPixelsPerMm + x) * kPointsPerPixel,
                       (page.TopMargin() * report::kPixelsPerMm + y) * kPointsPerPixel);
    }

    // Words on a page report closer than a point to an upright line (a
    // line, or the side of a framed memo): the line reads as a letter of
    // them, or hides their first one.
    static QStringList onUprightLines(report::TrpReportPage &page, const QList<pdf::PdfWord> &words)
    {
        if (dynamic_cast<report::TrpDMPPage *>(&page))
            return {};
        QList<QLineF> lines;
        for (report::TrpComponent *c : page.AllObjects()) {
            auto *view = dynamic_cast<report::TrpView *>(c);
            if (!view || !view->Visible())
                continue;
            const QPointF top = pointOf(page, view->AbsLeft(), view->AbsTop());
            const double w = view->Width() * kPointsPerPixel, h = view->Height() * kPointsPerPixel;
            if (dynamic_cast<report::TrpLineView *>(c) && view->Width() == 0)
                lines << QLineF(top, top + QPointF(0, h));
            if (auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c)) {
                if (memo->Frame()->Typ() & report::ftLeft)
                    lines << QLineF(top, top + QPointF(0, h));
                if (memo->Frame()->Typ() & report::ftRight)
                    lines << QLineF(top + QPointF(w, 0), top + QPointF(w, h));
            }
        }
        QStringList faults;
        for (const pdf::PdfWord &w : words)
            for (const QLineF &line : lines)
                if (line.x1() > w.box.left() - 1 && line.x1() < w.box.right() + 1 && line.y2() > w.box.top() &&
                    line.y1() < w.box.bottom()) {
                    faults << QStringLiteral("\"%1\" (%2-%3 pt) lies on the line at %4 pt")
                                  .arg(w.text)
                                  .arg(w.box.left(), 0, 'f', 1)
                                  .arg(w.box.right(), 0, 'f', 1)
                                  .arg(line.x1(), 0, 'f', 1);
                    break;
                }
        return faults;
    }

    // Each word of each memo must be one of the PDF's words, inside the
    // memo across (half a point to spare) with its middle inside it down;
    // a PDF word stands for one printed word only.
    static QStringList outsideBoxes(report::TrpReportPage &page, QList<pdf::PdfWord> words)
    {
        static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
        const bool cells = dynamic_cast<report::TrpDMPPage *>(&page) != nullptr;
        constexpr double kSlack = 0.5;  // points
        QStringList faults;
        for (report::TrpComponent *c : page.AllObjects()) {
            auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c);
            if (!memo || !memo->Visible() || memo->Text().trimmed().isEmpty())
                continue;
            const QRectF box(pointOf(page, memo->AbsLeft(), memo->AbsTop()),
                             QSizeF(memo->Width(), memo->Height()) * kPointsPerPixel);
            // A dot-matrix page prints the text as its printer receives it.
            const QString text = cells ? report::TrpDMPMemoView::PrintedText(memo->Text()) : memo->Text();
            for (const QString &word : text.split(kBlanks, Qt::SkipEmptyParts)) {
                const auto at = std::find_if(words.begin(), words.end(), [&](const pdf::PdfWord &w) {
                    return w.text == word && w.box.left() >= box.left() - kSlack &&
                           w.box.right() <= box.right() + kSlack && box.contains(w.box.center());
                });
                if (at != words.end()) {
                    words.erase(at);
                    continue;
                }
                QStringList near;
                for (const pdf::PdfWord &w : words)
                    if (w.box.intersects(box.adjusted(-2, -2, 2, 2)))
                        near << QStringLiteral("\"%1\" %2-%3").arg(w.text).arg(w.box.left(), 0, 'f', 1).arg(w.box.right(), 0, 'f', 1);
                faults << QStringLiteral("%1 \"%2\": \"%3\" is not printed whole in its box %4-%5 pt (there: %6)")
                              .arg(memo->name(), text.simplified().left(40), word)
                              .arg(box.left(), 0, 'f', 1)
                              .arg(box.right(), 0, 'f', 1)
                              .arg(near.join(QStringLiteral(", ")));
            }
        }
        return faults;
    }

    test::ProgramFolders m_folders;
    QTemporaryDir m_dir;
};

// One list layout, printed by the bill list window or by the overviews
// window's tab.
struct ListLayout {
    const char *file;
    bool billRows;
    // The payment states and advance bills matter to it (the bill lists).
    bool billFilters;
    std::optional<app::OverviewTab> tab;  // none: the bill list window's

    bool value(const app::ListReportData &d, int recNo, const QString &n, platform::Variant &v) const
    {
        return tab ? app::OverviewReportValue(*tab, d, recNo, n, v) : app::BillListReportValue(d, recNo, n, v);
    }
};

const ListLayout kLists[] = {
    {"zoznam_faktur.rpx", true, true, std::nullopt},
    {"prehlad_faktur.rpx", true, true, app::OverviewTab::Bills},
    {"prehlad_odberatelov.rpx", false, false, app::OverviewTab::Customers},
    {"prehlad_kategorii.rpx", false, false, app::OverviewTab::Categories},
    {"prehlad_poloziek.rpx", false, false, app::OverviewTab::Items},
};

TEST_F(PrintedWords, EveryListPrintsEachWordWholeInItsBoxInEveryStateOfItsFilters)
{
    for (const char *language : kLanguages) {
        services::LoadPrintTexts(QString::fromUtf8(language));
        for (const ListLayout &list : kLists) {
            const QString file = QString::fromLatin1(list.file);
            app::ListReportData data = listData(file, list.billRows);
            ASSERT_GT(data.issuer.size(), 40) << list.file;
            const int states = list.billFilters ? 4 : 1;
            for (int state = 0; state < states; ++state)
                for (const bool wholePeriod : {false, true}) {
                    data.payment = kPayments[state];
                    data.advanceBills = list.billFilters && state % 2 == 1;
                    data.wholePeriod = wholePeriod;
                    const QString name = QStringLiteral("%1-%2-%3%4")
                                             .arg(QFileInfo(file).completeBaseName(),
                                                  QString::fromUtf8(language).left(2).toLower())
                                             .arg(state)
                                             .arg(wholePeriod ? QStringLiteral("-whole") : QString());
                    SCOPED_TRACE(name.toStdString());
                    const Answers answers = [&](const QString &n, int recNo, platform::Variant &v) {
                        return list.value(data, recNo, n, v);
                    };
                    const QStringList faults = wordsOutsideTheirBoxes(file, "rpUDTzoznamf", answers, name);
                    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                }
        }
    }
}

// A bill in two currencies with a discount on its lines, its captions
// in the print language.
app::BillPrintData twoCurrencyBill(const QString &language)
{
    app::BillPrintData bill;
    bill.language = language;
    bill.inForeignCurrency = true;
    bill.inTwoCurrencies = true;
    bill.foreignIso = QStringLiteral("EUR");
    bill.homeIso = QStringLiteral("SKK");
    bill.rate = QStringLiteral("30,1260");
    bill.suma1Left = QString::fromUtf8("základ pre 19%\rDPH 19%");
    bill.suma2Right = QString::fromUtf8("13 495 678,90 €\r2 564 178,99 €");
    bill.sumaCelkom = bill.sumaKUhrade = QString::fromUtf8("16 059 857,89 €");
    bill.secondaryKUhrade = QString::fromUtf8("483 820 279,80 Sk");
    const std::pair<const char *, const char *> fields[] = {
        {"firma_nazov", "Stolárstvo Šimon s.r.o."}, {"firma_ulica", "Dlhá 7"}, {"firma_psc", "903 01"},
        {"firma_mesto", "Senec"}, {"firma_ico", "35123456"}, {"firma_dic", "2020123456"},
        {"firma_icdph", "SK2020123456"}, {"odberatel_nazov", "Pekáreň Ďurčo s.r.o."},
        {"odberatel_ico", "42123456"}, {"cislo", "FA2500123"}, {"cislo_objednavky", "OBJ-2025/0456"},
        {"vs", "2025000123"}, {"ks", "0308"}, {"ss", "9876543210"}, {"forma_uhrady", "prevodom"},
        {"opravnenie", "Zapísaná v Obchodnom registri Okresného súdu Bratislava I"},
        {"datum_vystavenia", "2025-03-05"}, {"datum_splatnosti", "2025-03-19"}, {"datum_dodania", "2025-03-05"},
        {"datum_platby", "2025-03-19"}, {"nazov_banky", "Všeobecná úverová banka, a.s."},
        {"cislo_uctu", "2612345678/1100"}, {"swift", "SUBASKBX"}, {"iban", "SK31 1100 0000 0026 1234 5678"},
        {"telefon", "+421 2 1234 5678"}, {"fax", "+421 2 1234 5679"}, {"email", "faktury@simon.sk"},
        {"uzivatel_textpodpis", "Eva Adminová"}, {"poznamka", "Tovar zostáva majetkom dodávateľa do zaplatenia."},
    };
    for (const auto &f : fields)
        bill.row.insert(QString::fromLatin1(f.first), QString::fromUtf8(f.second));
    bill.lineCell = [](int column, int) {
        const char *const cells[] = {"B1", "Murovanie nosných stien", "2,00 ks", "5%", "1 150 000,00 €", "19%",
                                     "2 185 000,00 €"};
        return QString::fromUtf8(cells[column]);
    };
    return bill;
}

TEST_F(PrintedWords, TheBillPrintsEachCaptionWholeInItsBoxInEveryPrintLanguage)
{
    for (const char *language : kLanguages) {
        services::LoadPrintTexts(QString::fromUtf8(language));
        const app::BillPrintData bill = twoCurrencyBill(QString::fromUtf8(language));
        const Answers answers = [&bill](const QString &n, int recNo, platform::Variant &v) {
            return app::BillPrintValue(bill, recNo, n, v);
        };
        for (const char *layout : {"faktura.rpx", "faktura_ihlickova.rpx"}) {
            const QString name = QStringLiteral("%1-%2").arg(QFileInfo(QString::fromLatin1(layout)).completeBaseName(),
                                                             QString::fromUtf8(language).left(2).toLower());
            SCOPED_TRACE(name.toStdString());
            const QStringList faults =
                wordsOutsideTheirBoxes(QString::fromLatin1(layout), "rpUDSpolozky", answers, name);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        }
    }
}

} // namespace
