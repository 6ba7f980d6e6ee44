// Every page layout the program ships prints the longest texts a firm
// realistically types whole: a firm's name of 100 characters on a street
// of 45, a customer's name of 150 on a street of 75. Each layout is
// prepared by the engine, exported by the program's PDF export and judged
// from outside: the PDF's words (pdftotext) hold every word of the texts,
// no word's box lies on another's, and each word shows on the page
// pdftoppm draws. Short texts keep the layout's own type.
#include "tests/app/layoutfaults.h"
#include "tests/app/printedbox.h"
#include "tests/app/wholewordcut.h"
#include "tests/report/export/pdftools.h"

#include "app/printing/billprintvalues.h"
#include "app/printing/textoverflows.h"
#include "app/printing/listreportvalues.h"
#include "app/printing/printedboxes.h"
#include "app/printing/receiptvalues.h"
#include "app/printing/reportlayouts.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trplineview.h"
#include "report/model/trpmemoview.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/uitexts.h"
#include "tests/support/programfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace bralvo;
namespace pdf = bralvo::report::testing;

namespace {

struct Party {
    QString name, street, postcode, town, country;
};

const Party kLongFirm = {
    QString::fromUtf8("Podlahy Kováč s.r.o. - predaj, pokládka a renovácia drevených podláh, prevádzka Zvolen, "
                      "Nám. SNP 108"),
    QString::fromUtf8("Nábrežie armádneho generála L. Svobodu 123/56"), QStringLiteral("974 01"),
    QString::fromUtf8("Banská Bystrica"), QString::fromUtf8("Slovenská republika")};
const Party kLongCustomer = {
    QString::fromUtf8("Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, "
                      "Banská Bystrica, zastúpené predsedom Ing. Pavlom Šťastným, PhD."),
    QString::fromUtf8("Ďumbierska 12–14, vchod z dvora, kancelária správcu na prízemí vpravo, č. 3"),
    QStringLiteral("974 11"), QString::fromUtf8("Banská Bystrica"), QString::fromUtf8("Slovenská republika")};
const Party kShortFirm = {QString::fromUtf8("Kováč s.r.o."), QString::fromUtf8("Hlavná 1"), QStringLiteral("974 01"),
                          QString::fromUtf8("Zvolen"), QString::fromUtf8("Slovensko")};
const Party kShortCustomer = {QString::fromUtf8("Pekáreň Ďurčo"), QString::fromUtf8("Štúrova 12"),
                              QStringLiteral("010 01"), QString::fromUtf8("Žilina"), QString::fromUtf8("Slovensko")};
const QString kUser = QString::fromUtf8("Mgr. Katarína Kováčová-Šťastná");

using Answers = std::function<bool(const QString &name, int recNo, platform::Variant &value)>;

// One shipped layout with the window's answers for a firm and a customer,
// and the texts among them it prints.
struct Case {
    QString file;
    const char *dataSet;  // nullptr: none
    std::function<Answers(const Party &firm, const Party &customer)> answers;
    bool customerStreet;  // the layout prints the customer's address
};

app::ReceiptData receipt(const Party &firm, const Party &customer)
{
    app::ReceiptData r;
    r.date = QDate(2026, 1, 15);
    r.homeAmount = QStringLiteral("1 234,50");
    r.homeSymbol = QString::fromUtf8("€");
    r.homeIso = QStringLiteral("EUR");
    r.foreignIso = QStringLiteral("EUR");
    const std::pair<const char *, QString> fields[] = {
        {"firma", firm.name}, {"ulica", firm.street}, {"psc", firm.postcode}, {"mesto", firm.town},
        {"stat", firm.country}, {"ico", "35123456"}, {"dic", "2020123456"}, {"icdph", "SK2020123456"},
        {"firmao", customer.name}, {"ulicao", customer.street}, {"psco", customer.postcode},
        {"mestoo", customer.town}, {"stato", customer.country}, {"icoo", "42123456"}, {"dico", "2023123456"},
        {"vs", "2600001"}, {"vystavil", kUser},
    };
    for (const auto &f : fields)
        r.row.insert(QString::fromLatin1(f.first), f.second);
    return r;
}

app::ListReportData list(const Party &firm, const Party &customer, bool bills)
{
    app::ListReportData l;
    l.from = QDate(2026, 1, 1);
    l.to = QDate(2026, 12, 31);
    l.year = QStringLiteral("2026");
    l.category = QString::fromUtf8("Drevené podlahy");
    l.item = QString::fromUtf8("Pokládka parkiet");
    l.issuer = kUser;
    l.customer = customer.name;
    l.rowCount = 3;
    l.homeSymbol = QString::fromUtf8("€");
    l.homeTotals = {1234.5};
    l.company = QHash<QString, QString>{{"nazov", firm.name},     {"ulica", firm.street}, {"psc", firm.postcode},
                                        {"mesto", firm.town},     {"stat", firm.country}, {"ico", "35123456"},
                                        {"dic", "2020123456"},    {"icdph", "SK2020123456"}};
    l.cell = [bills, name = customer.name](int column, int) -> QString {
        if (!bills)
            return column == 0 ? name : column == 2 ? QString::fromUtf8("1 234,50 €") : QStringLiteral("1");
        const char *const cells[] = {"FA2600001", "2600001", "15.01.2026", "Mgr. Katarína Kováčová-Šťastná",
                                     nullptr, "1 234,50 €", "1 234,50 €", "Zaplatené v hotovosti"};
        if (column == 4)
            return name;
        return column < 8 ? QString::fromUtf8(cells[column]) : QString();
    };
    return l;
}

app::BillPrintData bill(const Party &firm, const Party &customer)
{
    app::BillPrintData b;
    b.suma1Left = QString::fromUtf8("Základ DPH 23%:\rDPH 23%:");
    b.suma2Right = QString::fromUtf8("1 003,66 €\r230,84 €");
    b.sumaCelkom = QString::fromUtf8("1 234,50 €");
    b.sumaKUhrade = QString::fromUtf8("1 234,50 €");
    const auto party = [&b](const QString &prefix, const Party &p) {
        b.row.insert(prefix + "nazov", p.name);
        b.row.insert(prefix + "ulica", p.street);
        b.row.insert(prefix + "psc", p.postcode);
        b.row.insert(prefix + "mesto", p.town);
        b.row.insert(prefix + "stat", p.country);
        b.row.insert(prefix + "ico", "35123456");
    };
    party(QStringLiteral("firma_"), firm);
    party(QStringLiteral("odberatel_"), customer);
    const std::pair<const char *, const char *> fields[] = {
        {"cislo", "FA2600001"}, {"vs", "2600001"}, {"ks", "0308"}, {"forma_uhrady", "prevodom"},
        {"datum_vystavenia", "2026-01-15"}, {"datum_splatnosti", "2026-01-29"}, {"datum_dodania", "2026-01-15"},
        {"iban", "SK31 1100 0000 0026 1234 5678"}, {"uzivatel_textpodpis", "Mgr. Katarína Kováčová-Šťastná"},
    };
    for (const auto &f : fields)
        b.row.insert(QString::fromLatin1(f.first), QString::fromUtf8(f.second));
    b.lineCell = [](int column, int) {
        const char *const cells[] = {"P1", "Pokládka dubových parkiet", "12,00 m2", "0%", "83,64 €", "23%",
                                     "1 003,66 €"};
        return QString::fromUtf8(cells[column]);
    };
    return b;
}

Answers overview(app::OverviewTab tab, const app::ListReportData &data)
{
    return [tab, data](const QString &n, int recNo, platform::Variant &v) {
        return app::OverviewReportValue(tab, data, recNo, n, v);
    };
}

const Case kCases[] = {
    {"faktura.rpx", "rpUDSpolozky",
     [](const Party &f, const Party &c) -> Answers {
         return [data = bill(f, c)](const QString &n, int recNo, platform::Variant &v) {
             return app::BillPrintValue(data, recNo, n, v);
         };
     },
     true},
    {"prijmovy_doklad.rpx", nullptr,
     [](const Party &f, const Party &c) -> Answers {
         return [data = receipt(f, c)](const QString &n, int, platform::Variant &v) {
             return app::ReceiptValue(data, n, v);
         };
     },
     true},
    {"prijmovy_doklad_2x.rpx", nullptr,
     [](const Party &f, const Party &c) -> Answers {
         return [data = receipt(f, c)](const QString &n, int, platform::Variant &v) {
             return app::ReceiptValue(data, n, v);
         };
     },
     true},
    {"zoznam_faktur.rpx", "rpUDTzoznamf",
     [](const Party &f, const Party &c) -> Answers {
         return [data = list(f, c, true)](const QString &n, int recNo, platform::Variant &v) {
             return app::BillListReportValue(data, recNo, n, v);
         };
     },
     false},
    {"prehlad_faktur.rpx", "rpUDTzoznamf",
     [](const Party &f, const Party &c) { return overview(app::OverviewTab::Bills, list(f, c, true)); }, false},
    {"prehlad_odberatelov.rpx", "rpUDTzoznamf",
     [](const Party &f, const Party &c) { return overview(app::OverviewTab::Customers, list(f, c, false)); }, false},
    {"prehlad_kategorii.rpx", "rpUDTzoznamf",
     [](const Party &f, const Party &c) { return overview(app::OverviewTab::Categories, list(f, c, false)); },
     false},
    {"prehlad_poloziek.rpx", "rpUDTzoznamf",
     [](const Party &f, const Party &c) { return overview(app::OverviewTab::Items, list(f, c, false)); }, false},
};

class WholeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        report::installMemoTextLayout();
        report::installReportEngine();
        report::installPreviewPages();
        services::LoadDefaultTexts();
    }

    // The layout of c prepared with the answers for firm and customer.
    void prepare(report::TrpReport &r, report::TrpUserDataSet &rows, const Case &c, const Answers &answers)
    {
        rows.SetUserName(QString::fromLatin1(c.dataSet ? c.dataSet : "unused"));
        rows.SetRangeEnd(report::reCount);
        rows.SetRangeEndCount(2);
        app::LoadReportLayout(r, c.file, c.dataSet ? &rows : nullptr);
        r.OnGetValue = [&rows, answers](const QString &name, platform::Variant &value) {
            answers(name, rows.RecNo(), value);
        };
        ASSERT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
    }

    // The prepared report written by the program's PDF export.
    QString exported(report::TrpReport &r, const QString &name)
    {
        report::TrpPDFExport filter;
        report::SetProgramPdfOptions(filter, false);
        filter.SetOpenAfterExport(false);
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        const QString file = QDir(m_dir.path()).filePath(name);
        filter.SetFileName(file);
        EXPECT_TRUE(r.PreparedPages()->Export(&filter)) << r.ErrorList().text().toStdString();
        return file;
    }

    test::ProgramFolders m_folders;
    QTemporaryDir m_dir;
};

QStringList wordsOf(const QString &text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Each word of the texts among the PDF's words on the first page (as
// often as the texts have it), shown on the drawn page: the page has ink
// across most of its box. Faults name the word.
QStringList missingOrHidden(const QList<pdf::PdfWord> &words, const QStringList &texts, const QImage &page, int dpi)
{
    QStringList faults;
    QList<pdf::PdfWord> left = words;
    for (const QString &text : texts)
        for (const QString &word : wordsOf(text)) {
            const auto at = std::find_if(left.begin(), left.end(), [&word](const pdf::PdfWord &w) {
                return w.text == word;
            });
            if (at == left.end()) {
                faults << QStringLiteral("\"%1\" of \"%2\" is not in the PDF's text").arg(word, text);
                continue;
            }
            const QRectF box = at->box;
            left.erase(at);
            const double scale = dpi / 72.0;
            const QRect pixels(QPoint(int(box.left() * scale), int(box.top() * scale)),
                               QPoint(int(box.right() * scale), int(box.bottom() * scale)));
            const QRect ink = pdf::inkedBounds(page, pixels);
            // A dash has ink only across.
            const bool letters = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); });
            if (ink.width() < pixels.width() * 0.6 || (letters && ink.height() < pixels.height() * 0.4))
                faults << QStringLiteral("\"%1\" of \"%2\" shows %3 x %4 pixels of its %5 x %6")
                              .arg(word, text)
                              .arg(ink.width())
                              .arg(ink.height())
                              .arg(pixels.width())
                              .arg(pixels.height());
        }
    return faults;
}

// The texts of the PDF set under 6 pt, and how many it shows.
std::pair<QStringList, int> under6pt(const QString &file)
{
    QStringList small;
    const QList<pdf::PdfTextRun> runs = pdf::textRuns(file);
    for (const pdf::PdfTextRun &run : runs)
        if (run.size < 6)
            small << QStringLiteral("%1 pt: %2").arg(run.size).arg(QString::fromLatin1(run.text));
    return {small, int(runs.size())};
}

TEST_F(WholeTexts, EveryPageLayoutPrintsTheLongestTextsWholeAndApart)
{
    ASSERT_EQ(kLongFirm.name.size(), 100);
    ASSERT_EQ(kLongFirm.street.size(), 45);
    ASSERT_EQ(kLongCustomer.name.size(), 150);
    ASSERT_EQ(kLongCustomer.street.size(), 75);
    constexpr int kDpi = 150;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file.toStdString());
        report::TrpUserDataSet rows(nullptr);
        report::TrpReport r;
        prepare(r, rows, c, c.answers(kLongFirm, kLongCustomer));
        const QStringList faults = test::LayoutFaults(r);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

        const QString file = exported(r, QFileInfo(c.file).completeBaseName() + QStringLiteral(".pdf"));
        const QList<pdf::PdfWord> words = pdf::firstPageWords(file);
        ASSERT_FALSE(words.isEmpty()) << pdf::pdftotext(file).toStdString();
        const QStringList overlaps = pdf::overlappingWords(words);
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join('\n').toStdString();
        const auto [small, shown] = under6pt(file);
        EXPECT_GT(shown, 20);
        EXPECT_TRUE(small.isEmpty()) << small.join('\n').toStdString();

        QStringList texts = {kLongFirm.name, kLongFirm.street, kLongCustomer.name};
        if (c.customerStreet)
            texts << kLongCustomer.street;
        const QImage page = pdf::renderFirstPage(file, kDpi);
        ASSERT_FALSE(page.isNull());
        if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
            const QString base = QDir(shots).filePath(QFileInfo(c.file).completeBaseName() + QStringLiteral("-long"));
            page.save(base + QStringLiteral(".png"));
            QFile::copy(file, base + QStringLiteral(".pdf"));
        }
        const QStringList hidden = missingOrHidden(words, texts, page, kDpi);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join('\n').toStdString();
    }
}

// Streets as databases of earlier versions hold them: up to 79
// characters, the most the dot-matrix bill ever took.
const QString kStreetBase = QString::fromUtf8("Priemyselný park Východ, areál bývalých Strojární, hala C 12");
const QString kLongStreets[] = {kStreetBase, kStreetBase + QString::fromUtf8(", brána 3/B"),
                                kStreetBase + QString::fromUtf8(", vchod z ul. Lesná"),
                                (kStreetBase + QString::fromUtf8(", vchod z ul. Lesná")).toUpper()};

// The top of the first word of text among the PDF's words; -1 when none.
double topOf(const QList<pdf::PdfWord> &words, const QString &text)
{
    const QString first = wordsOf(text).value(0);
    for (const pdf::PdfWord &w : words)
        if (w.text == first)
            return w.box.top();
    return -1;
}

// The dividers that start on a frame's top side and do not reach its
// bottom side, on the prepared first page.
QStringList shortDividers(report::TrpReport &r)
{
    QStringList faults;
    auto *page = r.PreparedPages()->GetPage(0);
    const QList<report::TrpComponent *> objects = page->AllObjects();
    for (report::TrpComponent *f : objects) {
        auto *frame = dynamic_cast<report::TrpCustomMemoView *>(f);
        if (!frame || !frame->Text().trimmed().isEmpty() || !(frame->Frame()->Typ() & report::ftBottom))
            continue;
        for (report::TrpComponent *l : objects) {
            auto *line = dynamic_cast<report::TrpLineView *>(l);
            if (!line || line->Width() != 0 || std::abs(line->AbsTop() - frame->AbsTop()) > 0.5 ||
                line->AbsLeft() <= frame->AbsLeft() || line->AbsLeft() >= frame->AbsLeft() + frame->Width())
                continue;
            const double gap = frame->AbsTop() + frame->Height() - line->AbsTop() - line->Height();
            if (std::abs(gap) > 0.5)
                faults << QStringLiteral("%1 ends %2 px from the bottom of %3").arg(line->name()).arg(gap).arg(frame->name());
        }
    }
    return faults;
}

// The lists and the receipts give a long firm street the rows it needs:
// every word shows, in the street's own rows above the town, no smaller
// than 6 pt, and the rows under it move down inside the frame, which
// grows with its dividers.
TEST_F(WholeTexts, AFirmStreetOfUpTo79CharactersPrintsWholeAboveTheTown)
{
    constexpr int kDpi = 150;
    for (const QString &street : kLongStreets) {
        Party firm = kLongFirm;
        firm.street = street;
        for (const Case &c : kCases) {
            if (c.file == QLatin1String("faktura.rpx"))
                continue;  // the bill refuses a street its box cannot show
            SCOPED_TRACE(QStringLiteral("%1, a street of %2").arg(c.file).arg(street.size()).toStdString());
            report::TrpUserDataSet rows(nullptr);
            report::TrpReport r;
            prepare(r, rows, c, c.answers(firm, kLongCustomer));
            const QStringList faults = test::LayoutFaults(r) + shortDividers(r);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

            const QString base = QStringLiteral("%1-%2%3")
                                     .arg(QFileInfo(c.file).completeBaseName())
                                     .arg(street.size())
                                     .arg(street == street.toUpper() ? QStringLiteral("-caps") : QString());
            const QString file = exported(r, base + QStringLiteral(".pdf"));
            const QList<pdf::PdfWord> words = pdf::firstPageWords(file);
            const QStringList overlaps = pdf::overlappingWords(words);
            EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join('\n').toStdString();
            const auto [small, shown] = under6pt(file);
            EXPECT_GT(shown, 20);
            EXPECT_TRUE(small.isEmpty()) << small.join('\n').toStdString();
            const QImage page = pdf::renderFirstPage(file, kDpi);
            ASSERT_FALSE(page.isNull());
            if (const QString shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
                page.save(QDir(shots).filePath(base + QStringLiteral(".png")));
                QFile::copy(file, QDir(shots).filePath(base + QStringLiteral(".pdf")));
            }
            const QStringList hidden = missingOrHidden(words, {firm.name, street, firm.town, firm.country}, page, kDpi);
            EXPECT_TRUE(hidden.isEmpty()) << hidden.join('\n').toStdString();
            // The street's last row stands above the town's row.
            double streetBottom = 0;
            for (const pdf::PdfWord &w : words)
                if (wordsOf(street).contains(w.text) && w.box.top() < topOf(words, firm.country))
                    streetBottom = std::max(streetBottom, w.box.bottom());
            EXPECT_LE(streetBottom, topOf(words, firm.postcode) + 0.5);
        }
    }
}

// The refusal's measure of a document's stored and typed texts.
QList<app::TextOverflow> overflowsOf(const Case &c, const Answers &answers, bool asked = false)
{
    report::TrpReport r;
    report::TrpUserDataSet rows(nullptr);
    rows.SetUserName(QString::fromLatin1(c.dataSet ? c.dataSet : "unused"));
    app::LoadReportLayout(r, c.file, c.dataSet ? &rows : nullptr);
    return app::DocumentOverflows(
        r, [&answers](const QString &name, platform::Variant &value) { return answers(name, 0, value); }, asked);
}

QStringList namesOf(const QList<app::TextOverflow> &overflows)
{
    QStringList names;
    for (const app::TextOverflow &o : overflows)
        names << o.name + QStringLiteral(" (") + o.field.caption + QStringLiteral(", ") + o.field.where +
                     QStringLiteral(")");
    return names;
}

bool isReceipt(const Case &c) { return c.file.startsWith(QLatin1String("prijmovy")); }

enum class Stored { FirmStreet, FirmPostcode, FirmTown, CustomerName, CustomerStreet, CustomerCountry, Purpose };

// The document's answers with one text set: the long firm and customer
// otherwise, and a receipt's number and purpose typed at print for
// Stored::Purpose.
Answers answersWith(const Case &c, Stored field, const QString &text)
{
    Party firm = kLongFirm, customer = kLongCustomer;
    if (field == Stored::FirmStreet)
        firm.street = text;
    else if (field == Stored::FirmPostcode)
        firm.postcode = text;
    else if (field == Stored::FirmTown)
        firm.town = text;
    else if (field == Stored::CustomerName)
        customer.name = text;
    else if (field == Stored::CustomerStreet)
        customer.street = text;
    else if (field == Stored::CustomerCountry)
        customer.country = text;
    if (field != Stored::Purpose)
        return c.answers(firm, customer);
    app::ReceiptData data = receipt(firm, customer);
    data.automatic = false;
    data.number = QStringLiteral("PD-2026-17");
    data.purpose = text;
    return [data](const QString &n, int, platform::Variant &v) { return app::ReceiptValue(data, n, v); };
}

// The lists and the receipts measure every stored text as their prepared
// pages show it: the longest texts of the other tests and streets of up
// to 79 characters pass; a text that still cannot print whole is named
// with its field, and what prints of it is the words shown whole: that
// much passes, one word more does not.
TEST_F(WholeTexts, AListOrReceiptRefusesOnlyATextItCannotPrintWhole)
{
    struct Refused {
        bool receipt;  // the receipts, else the lists
        Stored field;
        QString text;
        const char *named;  // the text refused, with its field
    };
    const Refused refusals[] = {
        {false, Stored::FirmTown,
         QString::fromUtf8("Nová Ves nad Žitavou, miestna časť Dolné Lužany pri Nitre, okres Nitra, SR"),
         "db_mesto (Mesto, firma)"},
        {false, Stored::FirmStreet, (kLongStreets[2] + QStringLiteral("; ")).repeated(40),
         "db_ulica (Ulica, firma)"},
        {true, Stored::FirmStreet, (kLongStreets[2] + QStringLiteral(" ")).repeated(3), "db_ulica (Ulica, firma)"},
        {true, Stored::CustomerName, (kLongCustomer.name + QStringLiteral(" ")).repeated(3),
         "db_firmao (Názov, odberateľ)"},
        {true, Stored::Purpose,
         QString::fromUtf8("Úhrada za pokládku a renováciu drevených podláh v administratívnej budove ").repeated(3),
         "db_vs2 (Účel, príjmový doklad)"},
    };
    for (const Case &c : kCases) {
        if (c.file == QLatin1String("faktura.rpx"))
            continue;
        SCOPED_TRACE(c.file.toStdString());
        for (const QString &street : kLongStreets)
            EXPECT_TRUE(overflowsOf(c, answersWith(c, Stored::FirmStreet, street)).isEmpty()) << street.toStdString();
        for (const Refused &r : refusals) {
            if (r.receipt != isReceipt(c))
                continue;
            const bool asked = r.field == Stored::Purpose;
            const QList<app::TextOverflow> found = overflowsOf(c, answersWith(c, r.field, r.text), asked);
            ASSERT_EQ(namesOf(found), QStringList{QString::fromUtf8(r.named)});
            const app::TextOverflow &o = found.first();
            ASSERT_EQ(o.text, r.text);
            // The prepared page does cut it: the refusal is no false alarm.
            report::TrpUserDataSet rows(nullptr);
            report::TrpReport prepared;
            prepare(prepared, rows, c, answersWith(c, r.field, r.text));
            EXPECT_FALSE(test::LayoutFaults(prepared).isEmpty()) << o.name.toStdString();
            // What is said to print ends at a word and prints; a word more does not.
            ASSERT_GT(o.characters, 0);
            ASSERT_LT(o.characters, o.text.size());
            EXPECT_TRUE(o.text.at(o.characters).isSpace() || test::IsCutSeparator(o.text.at(o.characters)))
                << o.text.left(o.characters + 1).toStdString();
            const QString shown = o.text.left(o.characters);
            qsizetype next = o.characters;
            while (next < o.text.size() && (o.text.at(next).isSpace() || test::IsCutSeparator(o.text.at(next))))
                ++next;
            const qsizetype more = o.text.indexOf(QLatin1Char(' '), next);
            const QString oneWordMore = o.text.left(more < 0 ? o.text.size() : more);
            EXPECT_TRUE(overflowsOf(c, answersWith(c, r.field, shown), asked).isEmpty()) << shown.toStdString();
            EXPECT_FALSE(overflowsOf(c, answersWith(c, r.field, oneWordMore), asked).isEmpty())
                << oneWordMore.toStdString();
            // A growing street may take the rows its band has on the page.
            EXPECT_GE(o.rows, r.field == Stored::FirmStreet && !r.receipt ? 40 : 1);
        }
    }
}

// The measure of the bill's stored texts on the layout of `file`.
QList<app::TextOverflow> billOverflowsOf(const QString &file, const app::BillPrintData &data)
{
    report::TrpReport r;
    report::TrpUserDataSet rows(nullptr);
    rows.SetUserName(QStringLiteral("rpUDSpolozky"));
    app::LoadReportLayout(r, file, &rows);
    return app::StoredTextOverflows(r, data);
}

// A row that two texts share ("PSČ, Mesto") names the one that does not
// fit, a long PSČ and not the town after it, with what prints of the
// PSČ itself beside the whole town: cut there, every document prints
// the row whole; a word more, it does not.
TEST_F(WholeTexts, ARowTwoTextsShareNamesTheLongTextWithItsOwnFigures)
{
    const QString postcode = QString::fromUtf8("017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány");
    const QString town = QString::fromUtf8("Považská Bystrica");
    ASSERT_EQ(postcode.size(), 53);
    const auto withPostcode = [&town](const QString &p) {
        Party firm = kShortFirm;
        firm.postcode = p;
        firm.town = town;
        return firm;
    };
    const auto oneWordMore = [](const QString &text, int characters) {
        qsizetype next = characters;
        while (next < text.size() && (text.at(next).isSpace() || test::IsCutSeparator(text.at(next))))
            ++next;
        const qsizetype more = text.indexOf(QLatin1Char(' '), next);
        return text.left(more < 0 ? text.size() : more);
    };
    int named = 0;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file.toStdString());
        if (c.file == QLatin1String("faktura.rpx"))
            continue;
        const QList<app::TextOverflow> found = overflowsOf(c, c.answers(withPostcode(postcode), kShortCustomer));
        if (found.isEmpty())
            continue;  // the document gives the row room enough
        ++named;
        ASSERT_EQ(namesOf(found), QStringList{QString::fromUtf8("db_psc (PSČ, firma)")});
        const app::TextOverflow &o = found.first();
        ASSERT_EQ(o.text, postcode);
        ASSERT_GT(o.characters, 0);
        const QString shown = postcode.left(o.characters);
        EXPECT_TRUE(overflowsOf(c, c.answers(withPostcode(shown), kShortCustomer)).isEmpty()) << shown.toStdString();
        const QString more = oneWordMore(postcode, o.characters);
        EXPECT_FALSE(overflowsOf(c, c.answers(withPostcode(more), kShortCustomer)).isEmpty()) << more.toStdString();
        // The cut PSČ prints whole beside the whole town on the rendered page.
        report::TrpUserDataSet rows(nullptr);
        report::TrpReport r;
        prepare(r, rows, c, c.answers(withPostcode(shown), kShortCustomer));
        const QStringList faults = test::LayoutFaults(r);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        const QString file = exported(r, QFileInfo(c.file).completeBaseName() + QStringLiteral("-psc.pdf"));
        const QStringList hidden = missingOrHidden(pdf::firstPageWords(file), {shown + QStringLiteral(", ") + town},
                                                   pdf::renderFirstPage(file, 150), 150);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join('\n').toStdString();
    }
    EXPECT_GE(named, 5) << "the lists and receipts should not all hold a 53-character PSČ";
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix bill" : "page bill");
        const QString file = app::BillLayoutFile(test::BillLayoutOf(dotMatrix));
        const QList<app::TextOverflow> found = billOverflowsOf(file, bill(withPostcode(postcode), kShortCustomer));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().name, QStringLiteral("db_firma_psc"));
        EXPECT_EQ(found.first().field.caption, QString::fromUtf8("PSČ"));
        const int characters = found.first().characters;
        ASSERT_GT(characters, 0);
        EXPECT_TRUE(billOverflowsOf(file, bill(withPostcode(postcode.left(characters)), kShortCustomer)).isEmpty());
        EXPECT_FALSE(
            billOverflowsOf(file, bill(withPostcode(oneWordMore(postcode, characters)), kShortCustomer)).isEmpty());
    }
}

// A customer's name, street and state print on both receipts whole as
// far as the customers window takes them: as much as either bill layout
// shows (the window measures them on the layout in use), and a name of
// no more than the 200 characters its field holds.
TEST_F(WholeTexts, TheReceiptsPrintTheCustomersTextsTheCustomersWindowTakes)
{
    const QString plain = (kLongCustomer.name + QLatin1Char(' ') + kLongCustomer.street + QLatin1Char(' ')).repeated(3);
    const struct {
        const char *billName;
        Stored field;
        int fieldLength;
    } texts[] = {{"db_odberatel_nazov", Stored::CustomerName, 200},
                 {"db_odberatel_ulica", Stored::CustomerStreet, 32767},
                 {"db_odberatel_stat", Stored::CustomerCountry, 32767}};
    for (const auto &t : texts)
        for (const QString &words : {plain, plain.toUpper()}) {
        int most = 0;
        for (const bool dotMatrix : {false, true}) {
            const QString layout = app::BillLayoutFile(test::BillLayoutOf(dotMatrix));
            most = std::max(most, test::FitOnPrintedBill(QString::fromLatin1(t.billName), words, layout).characters);
        }
        const QString taken = words.left(std::min(most, t.fieldLength));
        SCOPED_TRACE(QStringLiteral("%1 of %2 characters").arg(t.billName).arg(taken.size()).toStdString());
        ASSERT_GT(taken.size(), 60);
        for (const Case &c : kCases) {
            if (!isReceipt(c))
                continue;
            EXPECT_EQ(namesOf(overflowsOf(c, answersWith(c, t.field, taken))), QStringList()) << c.file.toStdString();
        }
        }
}

// A firm and a customer of short names print in the layout's own type:
// no box shrinks a text that fits it.
TEST_F(WholeTexts, ShortTextsKeepTheLayoutsOwnType)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file.toStdString());
        report::TrpUserDataSet rows(nullptr);
        report::TrpReport r;
        prepare(r, rows, c, c.answers(kShortFirm, kShortCustomer));
        report::TrpReport own;
        app::LoadReportLayout(own, c.file);
        int seen = 0;
        for (int i = 0; i < r.PreparedPages()->GetCount(); ++i)
            for (report::TrpComponent *obj : r.PreparedPages()->GetPage(i)->AllObjects()) {
                auto *memo = dynamic_cast<report::TrpCustomMemoView *>(obj);
                auto *layout = memo ? dynamic_cast<report::TrpCustomMemoView *>(own.FindObject(memo->name())) : nullptr;
                if (!layout || !memo || memo->Text().trimmed().isEmpty())
                    continue;
                ++seen;
                EXPECT_EQ(memo->Font()->size(), layout->Font()->size())
                    << memo->name().toStdString() << " \"" << memo->Text().toStdString() << "\"";
            }
        EXPECT_GT(seen, 10);
    }
}

// The page bill sets a constant symbol of the program's list that its
// box cannot hold in its own type smaller: it still stands on its
// caption's baseline (where the PDF starts the two texts).
TEST_F(WholeTexts, AShrunkConstantSymbolStandsOnItsCaptionsBaseline)
{
    const Case &page = kCases[0];
    ASSERT_EQ(page.file, QStringLiteral("faktura.rpx"));
    int shrunk = 0;
    for (int number = 270; number <= 279; ++number) {
        const QString listed = services::MessageText(number);
        if (!listed.contains(QStringLiteral(" - ")))
            continue;
        SCOPED_TRACE(listed.toStdString());
        report::TrpReport layout;
        app::LoadReportLayout(layout, page.file);
        const QString symbol = app::PrintedConstantSymbol(layout, listed);
        app::BillPrintData data = bill(kShortFirm, kShortCustomer);
        data.row.insert(QStringLiteral("ks"), symbol);
        report::TrpUserDataSet rows(nullptr);
        report::TrpReport r;
        prepare(r, rows, page, [&data](const QString &n, int recNo, platform::Variant &v) {
            return app::BillPrintValue(data, recNo, n, v);
        });
        const QList<pdf::PdfTextRun> runs = pdf::textRuns(exported(r, QStringLiteral("ks-%1.pdf").arg(number)));
        const QByteArray first = symbol.section(QLatin1Char(' '), 0, 0).toLatin1();
        const auto value = std::find_if(runs.cbegin(), runs.cend(), [&first](const pdf::PdfTextRun &run) {
            return run.text.startsWith(first);
        });
        ASSERT_NE(value, runs.cend()) << first.toStdString();
        // The caption on the value's row: the "symb.:" nearest to it.
        const pdf::PdfTextRun *caption = nullptr;
        for (const pdf::PdfTextRun &run : runs)
            if (run.text.endsWith("symb.:") &&
                (!caption || std::abs(run.start.y() - value->start.y()) < std::abs(caption->start.y() - value->start.y())))
                caption = &run;
        ASSERT_NE(caption, nullptr);
        if (value->size < caption->size)
            ++shrunk;
        EXPECT_NEAR(value->start.y(), caption->start.y(), 0.4)
            << caption->text.toStdString() << " in " << caption->size << " pt, " << value->text.toStdString()
            << " in " << value->size << " pt";
    }
    EXPECT_GT(shrunk, 0) << "no symbol of the list was set smaller";
}

} // namespace
