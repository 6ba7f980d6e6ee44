// The texts the users and customers windows keep, measured on every
// document that prints them: a table of fields by documents. Each row's
// text is too long for the document the row names, which is the one that
// cuts it most; shortened to the figure told, the text prints whole on
// the rendered page of every document (prepared by the engine, exported
// to PDF, its words read back); one word more is refused, and the named
// document's page cuts it. Several long texts of one record are told
// figures that hold together, and the lists tell the figure the windows
// take.
#include "tests/app/layoutfaults.h"
#include "tests/report/export/pdftools.h"

#include "app/printing/billprintvalues.h"
#include "app/printing/documentfields.h"
#include "app/printing/listrefusals.h"
#include "app/printing/listreportvalues.h"
#include "app/printing/printedboxes.h"
#include "app/printing/receiptvalues.h"
#include "app/printing/reportlayouts.h"
#include "platform/error.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/app/wholewordcut.h"
#include "tests/support/programfolders.h"
#include "tests/app/printingsetup.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace bralvo;
namespace pdf = bralvo::report::testing;

namespace {

// A record every document prints whole.
const app::HeldTexts kShort = {
    {"firma_nazov", QString::fromUtf8("Kováč s.r.o.")}, {"firma_ulica", QString::fromUtf8("Hlavná 1")},
    {"firma_psc", "974 01"}, {"firma_mesto", "Zvolen"}, {"firma_stat", "Slovensko"}, {"firma_ico", "35123456"},
    {"firma_dic", "2020123456"}, {"firma_icdph", "SK2020123456"},
    {"odberatel_nazov", QString::fromUtf8("Pekáreň Ďurčo")}, {"odberatel_ulica", QString::fromUtf8("Štúrova 12")},
    {"odberatel_psc", "010 01"}, {"odberatel_mesto", QString::fromUtf8("Žilina")},
    {"odberatel_stat", "Slovensko"}, {"odberatel_ico", "42123456"}, {"odberatel_dic", "2023123456"},
    {"odberatel_icdph", "SK2023123456"}, {"uzivatel", QString::fromUtf8("Eva Adminová")},
    {"telefon", "0900 123 456"}, {"fax", ""}, {"email", "eva@kovac.sk"}, {"uzivatel_textpodpis", "Eva Adminová"},
};

using Answers = std::function<bool(const QString &name, int recNo, platform::Variant &value)>;

// The document's answers for the record, as its window gives them.
Answers answersOf(const QString &file, const app::HeldTexts &t)
{
    if (file.startsWith(QLatin1String("faktura"))) {
        app::BillPrintData b;
        for (auto it = t.cbegin(); it != t.cend(); ++it)
            b.row.insert(it.key(), it.value());
        b.lineCell = [](int, int) { return QStringLiteral("1"); };
        return [b](const QString &n, int recNo, platform::Variant &v) { return app::BillPrintValue(b, recNo, n, v); };
    }
    if (file.startsWith(QLatin1String("prijmovy"))) {
        app::ReceiptData r;
        r.date = QDate(2026, 1, 15);
        r.homeAmount = QStringLiteral("1 234,50");
        r.homeIso = r.foreignIso = QStringLiteral("EUR");
        const std::pair<const char *, const char *> names[] = {
            {"firma", "firma_nazov"},      {"ulica", "firma_ulica"},       {"psc", "firma_psc"},
            {"mesto", "firma_mesto"},      {"stat", "firma_stat"},         {"ico", "firma_ico"},
            {"dic", "firma_dic"},          {"icdph", "firma_icdph"},       {"firmao", "odberatel_nazov"},
            {"ulicao", "odberatel_ulica"}, {"psco", "odberatel_psc"},      {"mestoo", "odberatel_mesto"},
            {"stato", "odberatel_stat"},   {"icoo", "odberatel_ico"},      {"dico", "odberatel_dic"},
            {"icdpho", "odberatel_icdph"}, {"vystavil", "uzivatel"}};
        for (const auto &[name, column] : names)
            r.row.insert(QString::fromLatin1(name), t.value(QString::fromLatin1(column)));
        r.row.insert(QStringLiteral("vs"), QStringLiteral("2600001"));
        return [r](const QString &n, int, platform::Variant &v) { return app::ReceiptValue(r, n, v); };
    }
    app::ListReportData l;
    l.from = QDate(2026, 1, 1);
    l.to = QDate(2026, 12, 31);
    l.issuer = t.value("uzivatel");
    l.customer = t.value("odberatel_nazov") + QStringLiteral(" - ") + t.value("odberatel_ico");
    l.rowCount = 2;
    QHash<QString, QString> firm;
    for (const char *c : {"nazov", "ulica", "psc", "mesto", "stat", "ico", "dic", "icdph"})
        firm.insert(QString::fromLatin1(c), t.value(QStringLiteral("firma_") + QLatin1String(c)));
    l.company = firm;
    const auto tab = file == QLatin1String("prehlad_faktur.rpx")       ? app::OverviewTab::Bills
                     : file == QLatin1String("prehlad_odberatelov.rpx") ? app::OverviewTab::Customers
                     : file == QLatin1String("prehlad_kategorii.rpx")   ? app::OverviewTab::Categories
                                                                         : app::OverviewTab::Items;
    if (file == QLatin1String("zoznam_faktur.rpx"))
        return [l](const QString &n, int recNo, platform::Variant &v) { return app::BillListReportValue(l, recNo, n, v); };
    return [l, tab](const QString &n, int recNo, platform::Variant &v) {
        return app::OverviewReportValue(tab, l, recNo, n, v);
    };
}

struct Row {
    const char *column;
    const char *text;
    bool dotMatrix;        // the bill layout in use
    const char *document;  // the one that cuts it most
};

// Each field, with a text too long for at least one document.
const Row kRows[] = {
    {"firma_nazov",
     "Podlahy Kováč s.r.o. - predaj, pokládka a renovácia drevených podláh, prevádzka Zvolen, Námestie SNP 108, "
     "sklad a vzorková predajňa Banská Bystrica, Partizánska cesta 33, výdajné miesto Brezno, Štúrova 110/AB",
     false, "faktura.rpx"},
    {"firma_ulica", "Nábrežie armádneho generála Ludvíka Svobodu 123/56, areál Agropark, budova B2, vchod 3", false,
     "faktura.rpx"},
    {"firma_psc", "974 01 Banská Bystrica 1, Poštový priečinok 123, P.O.BOX 77", true, "faktura_ihlickova.rpx"},
    {"firma_mesto", "Bratislava - mestská časť Ružinov, Prievoz, priemyselný areál Slovnaft", true,
     "faktura_ihlickova.rpx"},
    {"firma_stat", "Spojené kráľovstvo Veľkej Británie a Severného Írska", true, "faktura_ihlickova.rpx"},
    {"firma_ico", "35123456 35123457 35123458 35123459 35123460 35123461", false, "faktura.rpx"},
    {"odberatel_nazov",
     "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, Banská Bystrica, "
     "zastúpené predsedom Ing. Pavlom Šťastným, PhD., a správcom domu",
     true, "faktura_ihlickova.rpx"},
    {"odberatel_mesto", "Banská Bystrica - Radvaň, Kráľová", true, "faktura_ihlickova.rpx"},
    {"odberatel_ico", "42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 424", false,
     "faktura.rpx"},
    {"uzivatel", "Mgr. Katarína Kováčová-Šťastná, vedúca oddelenia fakturácie a účtovníctva", false,
     "prijmovy_doklad.rpx"},
    {"telefon", "+421 905 123 456, +421 2 4445 6677 (ústredňa)", true, "faktura_ihlickova.rpx"},
    {"firma_dic", "2020123456 2020123457 2020123458 2020123459 2020123460 2020123461 2020123462", false, "faktura.rpx"},
    // No blank in the room: the cut falls inside the first word.
    {"firma_icdph", "SK2020123456/OR-OS-Trencin/vlozka-1234/R/oddiel-Sro/2019", false, "faktura.rpx"},
    {"odberatel_ulica", "Priemyselný park Senec - Juh, Šamorínska cesta 1234/56, areál tehelní, hala", true,
     "faktura_ihlickova.rpx"},
    {"odberatel_psc", "017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány", true, "faktura_ihlickova.rpx"},
    {"odberatel_stat", "Spojené kráľovstvo Veľkej Británie a Severného Írska (UK)", true, "faktura_ihlickova.rpx"},
    {"odberatel_dic", "2023123456 2023123457 2023123458 2023123459 2023123460 2023123461 2023123462 2023123463 2023",
     false, "faktura.rpx"},
    {"odberatel_icdph", "SK2023123456 SK2023123457 SK2023123458 SK2023123459 SK2023123460 SK2023123461", false,
     "faktura.rpx"},
    {"fax", "+421 2 4445 6678, +421 2 4445 6679 (sklad)", true, "faktura_ihlickova.rpx"},
    // A first word longer than its room.
    {"email", "faktury@podtatranske-stavby.sk, ucto@pts.sk", true, "faktura_ihlickova.rpx"},
    {"uzivatel_textpodpis", "Ing. Eva Adminová, PhD., konateľka a výkonná riaditeľka", true, "faktura_ihlickova.rpx"},
};

class KeptTextsOnDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::InstallPrinting();
    }

public:
    // The named document prepared with the record: its faults, and the
    // words of its first page as the PDF export writes them.
    std::pair<QStringList, QStringList> rendered(const QString &file, const app::HeldTexts &record)
    {
        const bool lines = file.startsWith(QLatin1String("faktura")) || !file.startsWith(QLatin1String("prijmovy"));
        const char *dataSet = file.startsWith(QLatin1String("faktura")) ? "rpUDSpolozky" : "rpUDTzoznamf";
        report::TrpUserDataSet rows(nullptr);
        rows.SetUserName(QString::fromLatin1(dataSet));
        rows.SetRangeEnd(report::reCount);
        rows.SetRangeEndCount(1);
        report::TrpReport r;
        app::LoadReportLayout(r, file, lines ? &rows : nullptr);
        const Answers answers = answersOf(file, record);
        r.OnGetValue = [&rows, answers](const QString &name, platform::Variant &value) {
            answers(name, rows.RecNo(), value);
        };
        EXPECT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
        const QStringList faults = test::LayoutFaults(r);
        if (file == app::BillLayoutFile(app::BillLayout::DotMatrix))
            return {faults, {}};  // the character grid has no PDF of its own
        report::TrpPDFExport filter;
        report::SetProgramPdfOptions(filter, false);
        filter.SetOpenAfterExport(false);
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        const QString pdfFile = QDir(m_dir.path()).filePath(QStringLiteral("document.pdf"));
        filter.SetFileName(pdfFile);
        EXPECT_TRUE(r.PreparedPages()->Export(&filter));
        QStringList words;
        for (const pdf::PdfWord &w : pdf::firstPageWords(pdfFile))
            words << w.text;
        return {faults, words};
    }

private:
    test::ProgramFolders m_folders;
    QTemporaryDir m_dir;
};

// The windows' figures with the bill layout in use.
QList<app::HeldCut> cutsOf(const app::HeldTexts &record, const QStringList &columns)
{
    return app::HeldTextCuts(record, columns, app::BillLayoutInUse());
}

// The end of the word after the one `from` falls in (the text's length
// when none): a word more than the start of `from` characters.
int nextWordEnd(const QString &text, int from)
{
    int end = from;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    while (end < text.size() && text.at(end).isSpace())
        ++end;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return end;
}

// Whether a layout prints the column's text: a box names it, as the bill
// names it ("[db_firma_psc]") or as a receipt or list does ("[db_psc]",
// the customer's name and IČO in "[db_odberatelovi]").
bool printsColumn(const QString &file, const QString &column)
{
    report::TrpReport layout;
    app::LoadReportLayout(layout, file);
    static const QRegularExpression kName(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    for (report::TrpComponent *c : layout.AllObjects()) {
        const auto *memo = dynamic_cast<report::TrpCustomMemoView *>(c);
        if (!memo)
            continue;
        for (const QRegularExpressionMatch &m : kName.globalMatch(memo->Text())) {
            const QString name = m.captured(1);
            if (name == QStringLiteral("db_") + column || app::PrintedHeldColumns(name).contains(column))
                return true;
        }
    }
    return false;
}

// The rendered pages of every document show the record's texts whole:
// no faults, and the words of each of `columns` on every PDF page that
// prints it. The count of documents printing one of them.
int expectWholeOnEveryDocument(KeptTextsOnDocuments &t, const app::HeldTexts &record, const QStringList &columns)
{
    int printing = 0;
    for (const app::Document document : app::HeldTextDocuments(app::BillLayoutInUse())) {
        const QString file = app::DocumentFile(document);
        SCOPED_TRACE(file.toStdString());
        const auto [faults, words] = t.rendered(file, record);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        const QString page = words.join(QLatin1Char(' '));
        for (const QString &column : columns) {
            if (!printsColumn(file, column))
                continue;
            ++printing;
            if (words.isEmpty())
                continue;  // the dot-matrix bill: its faults alone
            for (const QString &word : record.value(column).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_TRUE(page.contains(word)) << column.toStdString() << ": " << word.toStdString();
        }
    }
    return printing;
}

TEST_F(KeptTextsOnDocuments, EachFieldIsCutMostByTheDocumentNamedAndItsFigurePrintsWholeEverywhere)
{
    for (const Row &row : kRows) {
        const QString column = QString::fromLatin1(row.column), text = QString::fromUtf8(row.text);
        SCOPED_TRACE((column + QStringLiteral(" of ") + QString::number(text.size())).toStdString());
        services::WriteSettingBool("Faktura", "DotMatrix", row.dotMatrix);
        app::HeldTexts record = kShort;
        ASSERT_TRUE(cutsOf(record, record.keys()).isEmpty());
        record.insert(column, text);
        const QList<app::HeldCut> cuts = cutsOf(record, {column});
        ASSERT_EQ(cuts.size(), 1);
        const app::HeldCut &cut = cuts.first();
        EXPECT_EQ(app::DocumentFile(cut.document).toStdString(), row.document);
        ASSERT_GT(cut.characters, 0);
        ASSERT_LT(cut.characters, text.size());
        const QString taken = text.left(cut.characters);
        // Taken at the figure: every document prints it whole, and every
        // one that prints the field shows each of its words.
        record.insert(column, taken);
        EXPECT_TRUE(cutsOf(record, record.keys()).isEmpty()) << taken.toStdString();
        EXPECT_GE(expectWholeOnEveryDocument(*this, record, {column}), 1);
        // One word more is refused, and the document's page cuts it.
        record.insert(column, text.left(nextWordEnd(text, cut.characters)));
        EXPECT_EQ(cutsOf(record, {column}).size(), 1) << record.value(column).toStdString();
        EXPECT_FALSE(rendered(app::DocumentFile(cut.document), record).first.isEmpty()) << record.value(column).toStdString();
    }
}

// The bill layout not in use is not the firm's printer: a text only it
// cuts is taken with the other in use, and every document measured then
// prints it whole.
TEST_F(KeptTextsOnDocuments, ATextOnlyTheOtherBillLayoutCutsIsTaken)
{
    int taken = 0;
    for (const Row &row : kRows) {
        if (!row.dotMatrix)
            continue;
        const QString column = QString::fromLatin1(row.column), text = QString::fromUtf8(row.text);
        SCOPED_TRACE((column + QStringLiteral(" of ") + QString::number(text.size())).toStdString());
        app::HeldTexts record = kShort;
        record.insert(column, text);
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        ASSERT_FALSE(app::HeldTextDocuments(app::BillLayoutInUse()).contains(app::Document::BillDotMatrix));
        const QList<app::HeldCut> cuts = cutsOf(record, {column});
        for (const app::HeldCut &cut : cuts)
            EXPECT_NE(app::DocumentFile(cut.document), app::BillLayoutFile(app::BillLayout::DotMatrix));
        if (!cuts.isEmpty())
            continue;
        ++taken;
        EXPECT_GE(expectWholeOnEveryDocument(*this, record, {column}), 1);
    }
    EXPECT_GE(taken, 5);
}

// A shared row is measured with both texts, and the one whose shortening
// lets it print whole is named: a long PSČ, not the town beside it,
// though the row's room ends in the town.
TEST_F(KeptTextsOnDocuments, ALongPostcodeIsNamedNotTheTownBesideIt)
{
    app::HeldTexts record = kShort;
    const QString postcode = QString::fromUtf8("P.O.BOX 12, 017 01 Považská Bystrica");
    record.insert("firma_psc", postcode);
    record.insert("firma_mesto", QString::fromUtf8("Považská Bystrica"));
    const QList<app::HeldCut> cuts = cutsOf(record, {"firma_psc", "firma_mesto"});
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts.first().name.toStdString(), "firma_psc");
    EXPECT_LT(cuts.first().characters, postcode.size());
    // Its start told prints whole beside the whole town.
    record.insert("firma_psc", postcode.left(cuts.first().characters));
    EXPECT_TRUE(cutsOf(record, record.keys()).isEmpty());
}

// Two long texts of one record, shortened to the figures told, each is
// measured beside the other at the length it will have: the customer's
// name of 150 characters keeps at least 130 of them once its IČO of 84
// is shortened too (beside the whole IČO the lists' filter "name - IČO"
// holds only 86 of it), and a PSČ and a town that share a row; the
// dot-matrix bill in use, which cuts both texts of each pair. Each
// figure holds with the others shortened, and the first is as large as
// that allows: one word more is refused.
TEST_F(KeptTextsOnDocuments, TwoLongTextsOfOneRecordAreToldFiguresThatHoldTogether)
{
    const struct {
        bool dotMatrix;  // the bill layout in use
        const char *first, *firstText, *second, *secondText;
        int firstKeeps;  // the least its figure may be
    } cases[] = {
        {true, "odberatel_nazov",
         "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, Banská Bystrica, "
         "zastúpené predsedom Ing. Pavlom Šťastným, PhD.",
         "odberatel_ico", "42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 4241234 1234",
         130},
        {true, "firma_psc", "974 01 Banská Bystrica 1, Poštový priečinok 123", "firma_mesto",
         "Bratislava - mestská časť Ružinov, Prievoz, priemyselný areál Slovnaft", 1},
    };
    for (const auto &c : cases) {
        services::WriteSettingBool("Faktura", "DotMatrix", c.dotMatrix);
        const QString first = QString::fromLatin1(c.first), second = QString::fromLatin1(c.second);
        const QString firstText = QString::fromUtf8(c.firstText), secondText = QString::fromUtf8(c.secondText);
        SCOPED_TRACE(QStringLiteral("%1 of %2, %3 of %4")
                         .arg(first).arg(firstText.size()).arg(second).arg(secondText.size()).toStdString());
        app::HeldTexts record = kShort;
        record.insert(first, firstText);
        record.insert(second, secondText);
        const QList<app::HeldCut> cuts = cutsOf(record, {first, second});
        ASSERT_EQ(cuts.size(), 2);
        ASSERT_EQ(cuts.at(0).name, first);
        ASSERT_EQ(cuts.at(1).name, second);
        EXPECT_GE(cuts.at(0).characters, c.firstKeeps);
        app::HeldTexts told = record;
        told.insert(first, firstText.left(cuts.at(0).characters));
        told.insert(second, secondText.left(cuts.at(1).characters));
        EXPECT_TRUE(cutsOf(told, told.keys()).isEmpty());
        EXPECT_GE(expectWholeOnEveryDocument(*this, told, {first, second}), 4);
        app::HeldTexts more = told;
        more.insert(first, firstText.left(nextWordEnd(firstText, cuts.at(0).characters)));
        EXPECT_FALSE(cutsOf(more, more.keys()).isEmpty()) << more.value(first).toStdString();
    }
    // The tester's pair: 150 and 84 characters.
    ASSERT_EQ(QString::fromUtf8(cases[0].firstText).size(), 150);
    ASSERT_EQ(QString::fromUtf8(cases[0].secondText).size(), 84);
}

// The lists print the customer's name and IČO joined ("name - IČO"):
// a pair each of whose texts every bill and receipt prints whole is cut
// by the lists' filter, which the windows measure as the lists print it.
TEST_F(KeptTextsOnDocuments, TheCustomersNameIsMeasuredWithItsIcoAsTheListsFilterPrintsThem)
{
    app::HeldTexts record = kShort;
    // In capitals: the lists' type takes more room for it than the bills'
    // and the receipts' boxes, whose rows and cells hold it.
    const QString name = QString::fromUtf8(
        "SPOLOČENSTVO VLASTNÍKOV BYTOV A NEBYTOVÝCH PRIESTOROV V BYTOVOM DOME ĎUMBIERSKA 12–14, BANSKÁ BYSTRICA, "
        "ZASTÚPENÉ PREDSEDOM ING.");
    const QString ico = QStringLiteral("42123456");
    record.insert("odberatel_nazov", name);
    record.insert("odberatel_ico", ico);
    const QList<app::HeldCut> cuts = cutsOf(record, {"odberatel_nazov", "odberatel_ico"});
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts.first().name.toStdString(), "odberatel_nazov");
    const QString cutBy = app::DocumentFile(cuts.first().document);
    EXPECT_TRUE(cutBy.startsWith(QLatin1String("zoznam_faktur")) || cutBy.startsWith(QLatin1String("prehlad")))
        << cutBy.toStdString();
    // Neither alone is cut by a bill or a receipt.
    for (const app::Document document : app::HeldTextDocuments(app::BillLayoutInUse())) {
        const QString file = app::DocumentFile(document);
        if (file.startsWith(QLatin1String("zoznam")) || file.startsWith(QLatin1String("prehlad")))
            continue;
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(rendered(file, record).first.isEmpty());
    }
    // The list's page cuts the pair; shortened as told, it prints it whole.
    EXPECT_FALSE(rendered(cutBy, record).first.isEmpty());
    record.insert("odberatel_nazov", name.left(cuts.first().characters));
    EXPECT_GE(expectWholeOnEveryDocument(*this, record, {"odberatel_nazov", "odberatel_ico"}), 4);
}

// The figure a list's refusal tells for a text of a window (UI text
// 744); -1 where it does not name the text.
int listFigure(const QString &refusal, const QString &text)
{
    const QRegularExpressionMatch told =
        QRegularExpression(QRegularExpression::escape(QStringLiteral("Text \"") + app::QuotedText(text) + "\"")
                           + QString::fromUtf8(" v poli \"[^\"]*\" \\([^)]*\\): najviac (\\d+) z jeho %1 znakov\\.")
                                 .arg(text.size()))
            .match(refusal);
    return told.hasMatch() ? told.captured(1).toInt() : -1;
}

// The list's refusal for the record, or an empty text where it prints.
QString listRefusal(const QString &file, const app::HeldTexts &record)
{
    report::TrpUserDataSet rows(nullptr);
    rows.SetUserName(QStringLiteral("rpUDTzoznamf"));
    report::TrpReport r;
    app::LoadReportLayout(r, file, &rows);
    const Answers answers = answersOf(file, record);
    return app::ListRefusal(
        r, [&answers](const QString &name, platform::Variant &v) { return answers(name, 0, v); }, app::BillLayoutInUse());
}

// A list measures the windows' figures with the bill layout its caller
// passes, not the one the settings hold: the warning ListPrintsWhole
// shows is the refusal with that layout. The tester's firm PSČ of 53,
// which the dot-matrix bill cuts shorter than the page bill.
TEST_F(KeptTextsOnDocuments, AListWarnsWithTheBillLayoutItsCallerPasses)
{
    app::HeldTexts record = kShort;
    record.insert(QStringLiteral("firma_psc"), QString::fromUtf8("017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány"));
    const QString file = QStringLiteral("zoznam_faktur.rpx");
    report::TrpUserDataSet rows(nullptr);
    rows.SetUserName(QStringLiteral("rpUDTzoznamf"));
    report::TrpReport r;
    app::LoadReportLayout(r, file, &rows);
    const Answers answers = answersOf(file, record);
    const app::DocumentValue value = [&answers](const QString &name, platform::Variant &v) {
        return answers(name, 0, v);
    };
    const QString onPage = app::ListRefusal(r, value, app::BillLayout::Page);
    const QString onCells = app::ListRefusal(r, value, app::BillLayout::DotMatrix);
    ASSERT_FALSE(onCells.isEmpty());
    ASSERT_NE(onPage, onCells);
    for (const bool dotMatrixInUse : {false, true}) {
        SCOPED_TRACE(dotMatrixInUse);
        services::WriteSettingBool("Faktura", "DotMatrix", dotMatrixInUse);
        test::ScriptedMessageBoxes boxes;
        boxes.answerBox(platform::kIdOk);
        EXPECT_FALSE(app::ListPrintsWhole(r, value, dotMatrixInUse ? app::BillLayout::Page : app::BillLayout::DotMatrix));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes().at(0).text, dotMatrixInUse ? onPage : onCells);
        EXPECT_EQ(boxes.boxes().at(0).flags, services::kMbWarning);
    }
}

// The bill list and each overview that cannot print a text the users or
// customers window holds send the user to that window, naming every text
// of the record the window refuses (also those the list does not print),
// each with the figure the window takes (the least of every document it
// holds the text to, not the list's own), and the customer of the filter
// as its name and its IČO. Typed at those figures in the window, the
// texts are taken, print whole on every document, and the list prints.
// The tester's: a firm PSČ of 53, which the dot-matrix bill cuts shorter
// than the lists; a firm whose street, PSČ, town, IČO, DIČ and IČ DPH
// are all too long; the customer's name of 150 with its IČO of 84.
TEST_F(KeptTextsOnDocuments, TheListsNameTheWindowAndEveryTextItRefusesWithItsFigure)
{
    // The fields of the users window (the firm's and the user's) and of
    // the customers window.
    const QStringList users{"firma_nazov", "firma_ico",   "firma_dic",  "firma_icdph", "firma_ulica",
                            "firma_psc",   "firma_mesto", "firma_stat", "uzivatel",    "telefon",
                            "fax",         "email",       "uzivatel_textpodpis"};
    const QStringList customers{"odberatel_nazov", "odberatel_ico",   "odberatel_dic",  "odberatel_icdph",
                                "odberatel_ulica", "odberatel_psc",   "odberatel_mesto", "odberatel_stat"};
    const struct {
        bool dotMatrix;
        QList<std::pair<const char *, const char *>> texts;
        const QStringList &window;
        int windowName;  // UI text
    } cases[] = {
        {true,
         {{"firma_psc", "017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány"}, {"firma_mesto", "Považská Bystrica"}},
         users, 105},
        {false,
         {{"firma_ulica", "Nábrežie armádneho generála L. Svobodu 123/56, areál Agropark, budova B2, 3"},
          {"firma_psc", "017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány"},
          {"firma_mesto", "Banská Bystrica - Radvaň, Kráľová, Iliaš"},
          {"firma_ico", "35123456 35123457 35123458 35123459 35123460 351"},
          {"firma_dic", "2020123456 2020123457 2020123458 2020123459 20"},
          {"firma_icdph", "SK2020123456 SK2020123457 SK2020123458 SK2020123459 SK20"}},
         users, 105},
        {false,
         {{"odberatel_nazov",
           "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, Banská Bystrica, "
           "zastúpené predsedom Ing. Pavlom Šťastným, PhD."},
          {"odberatel_ico", "42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 4241234 1234"}},
         customers, 146},
    };
    for (const auto &c : cases) {
        services::WriteSettingBool("Faktura", "DotMatrix", c.dotMatrix);
        app::HeldTexts record = kShort;
        QStringList typedColumns;
        for (const auto &[column, text] : c.texts) {
            record.insert(column, QString::fromUtf8(text));
            typedColumns << QString::fromLatin1(column);
        }
        SCOPED_TRACE(typedColumns.join(", ").toStdString());
        // What the window refuses of the record.
        const QList<app::HeldCut> windowCuts = cutsOf(record, c.window);
        ASSERT_FALSE(windowCuts.isEmpty());
        int told = 0;
        for (const char *list : {"zoznam_faktur.rpx", "prehlad_faktur.rpx", "prehlad_odberatelov.rpx",
                                 "prehlad_kategorii.rpx", "prehlad_poloziek.rpx"}) {
            SCOPED_TRACE(list);
            const QString refusal = listRefusal(QString::fromLatin1(list), record);
            if (refusal.isEmpty())
                continue;  // the list gives the texts room enough
            ++told;
            EXPECT_TRUE(refusal.contains(services::FillPlaceholders(services::MessageText(743),
                                                                    {services::MessageText(c.windowName)})))
                << refusal.toStdString();
            app::HeldTexts typed = record;
            for (const app::HeldCut &cut : windowCuts) {
                const QString text = record.value(cut.name);
                EXPECT_EQ(listFigure(refusal, text), cut.characters) << cut.name.toStdString() << "\n"
                                                                     << refusal.toStdString();
                typed.insert(cut.name, text.left(cut.characters));
            }
            // No text the window takes is named.
            for (const QString &column : c.window) {
                if (std::none_of(windowCuts.cbegin(), windowCuts.cend(),
                                 [&column](const app::HeldCut &cut) { return cut.name == column; })) {
                    EXPECT_EQ(listFigure(refusal, record.value(column)), -1) << column.toStdString();
                }
            }
            // Typed at the figures in the window: taken at once, whole on
            // every document, and the list prints.
            EXPECT_TRUE(cutsOf(typed, c.window).isEmpty());
            EXPECT_TRUE(listRefusal(QString::fromLatin1(list), typed).isEmpty());
            if (told == 1) {
                EXPECT_GE(expectWholeOnEveryDocument(*this, typed, typedColumns), 8);
            }
        }
        EXPECT_GE(told, 1) << "no list cuts the text";
    }
}

// Where the cuts do not end within the loop's bound, nothing measured
// prints whole: no text is given back, and every text still cut is named
// at the least measured of it, a text first cut in the last measure too.
// A street each measure finds one character too long, and a town cut
// only beside the street at its last cut.
TEST(HeldFigures, CutsThatDoNotEndNameEveryTextStillCutAtItsLeast)
{
    const QString street(40, QLatin1Char('x'));
    const qsizetype lastCut = street.size() - app::kMostCutRounds;
    const app::HeldTexts record{{"firma_ulica", street}, {"firma_mesto", "Zvolen"}};
    const auto cut = [](const char *column, const QString &text, int characters) {
        app::HeldCut c;
        c.name = QString::fromLatin1(column);
        c.text = text;
        c.characters = characters;
        c.field = app::HeldFieldOf(c.name);
        return c;
    };
    const app::RecordCuts cutsOf = [&](const app::HeldTexts &r) {
        const QString shown = r.value("firma_ulica");
        QList<app::HeldCut> cuts{cut("firma_ulica", shown, int(shown.size()) - 1)};
        if (shown.size() <= lastCut)
            cuts << cut("firma_mesto", r.value("firma_mesto"), 3);
        return cuts;
    };
    const QList<app::HeldCut> figures = app::HeldFigures(record, {"firma_ulica", "firma_mesto"}, cutsOf);
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(figures.at(0).name.toStdString(), "firma_ulica");
    EXPECT_EQ(figures.at(0).text, street);
    EXPECT_EQ(figures.at(0).characters, lastCut - 1);
    EXPECT_EQ(figures.at(1).name.toStdString(), "firma_mesto");
    EXPECT_EQ(figures.at(1).characters, 3);
}

// A field the printed fields' table does not name (a field renamed in
// its window) is never let through as fitting: its check is a fault.
TEST(CheckPrintedField, AFieldThePrintedFieldsDoNotNameIsAFault)
{
    QLineEdit field;
    field.setText(QString(500, QLatin1Char('x')));
    for (const char *name : {"eOpravnenie2", "", "eVS "}) {
        SCOPED_TRACE(name);
        field.setObjectName(QString::fromLatin1(name));
        for (const app::BillLayout layout : app::kBillLayouts)
            EXPECT_THROW(app::CheckPrintedField(field, layout), Error);
    }
}

} // namespace
