// The texts the users and customers windows keep, measured on every
// document that prints them: a table of fields by documents. Each row's
// text is too long for the document the row names, which is the one that
// cuts it most; shortened to the figure told, the text prints whole on
// every document, and on the named one's rendered page (prepared by the
// engine, exported to PDF, its words read back); one word more is
// refused, and that page cuts it.
#include "tests/app/layoutfaults.h"
#include "tests/report/export/pdftools.h"

#include "app/billprintvalues.h"
#include "app/documentfields.h"
#include "app/listreportvalues.h"
#include "app/printedboxes.h"
#include "app/receiptvalues.h"
#include "app/reportlayouts.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpdataset.h"
#include "report/model/trpreport.h"
#include "services/builtintexts.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/app/wholewordcut.h"
#include "tests/support/programfolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bralvo;
namespace pdf = bralvo::report::testing;

namespace {

// A record every document prints whole.
const app::KeptTexts kShort = {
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
Answers answersOf(const QString &file, const app::KeptTexts &t)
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
            {"firma", "firma_nazov"},    {"ulica", "firma_ulica"},      {"psc", "firma_psc"},
            {"mesto", "firma_mesto"},    {"stat", "firma_stat"},        {"ico", "firma_ico"},
            {"firmao", "odberatel_nazov"}, {"ulicao", "odberatel_ulica"}, {"psco", "odberatel_psc"},
            {"mestoo", "odberatel_mesto"}, {"stato", "odberatel_stat"}, {"icoo", "odberatel_ico"},
            {"vystavil", "uzivatel"}};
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
    {"firma_psc", "974 01 Banská Bystrica 1, Poštový priečinok 123, P.O.BOX 77", false, "faktura_ihlickova.rpx"},
    {"firma_mesto", "Bratislava - mestská časť Ružinov, Prievoz, priemyselný areál Slovnaft", true,
     "faktura_ihlickova.rpx"},
    {"firma_stat", "Spojené kráľovstvo Veľkej Británie a Severného Írska", false, "faktura_ihlickova.rpx"},
    {"firma_ico", "35123456 35123457 35123458 35123459 35123460 35123461", false, "faktura.rpx"},
    {"odberatel_nazov",
     "Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome Ďumbierska 12–14, Banská Bystrica, "
     "zastúpené predsedom Ing. Pavlom Šťastným, PhD., a správcom domu",
     false, "faktura_ihlickova.rpx"},
    {"odberatel_mesto", "Banská Bystrica - Radvaň, Kráľová", false, "faktura_ihlickova.rpx"},
    {"odberatel_ico", "42123456 42123457 42123458 42123459 42123460 42123461 42123462 42123463 424", false,
     "faktura.rpx"},
    {"uzivatel", "Mgr. Katarína Kováčová-Šťastná, vedúca oddelenia fakturácie a účtovníctva", false,
     "prijmovy_doklad.rpx"},
    {"telefon", "+421 905 123 456, +421 2 4445 6677 (ústredňa)", false, "faktura_ihlickova.rpx"},
};

class KeptTextsOnDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        report::installMemoTextLayout();
        report::installReportEngine();
        report::installPreviewPages();
        services::LoadDefaultTexts();
    }

    // The named document prepared with the record: its faults, and the
    // words of its first page as the PDF export writes them.
    std::pair<QStringList, QStringList> rendered(const QString &file, const app::KeptTexts &record)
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
        if (file == app::BillLayoutFile(true))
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

    test::ProgramFolders m_folders;
    QTemporaryDir m_dir;
};

// The end of the word after `from` in text (its length when none), past
// the blanks and separators a cut leaves out.
int nextWordEnd(const QString &text, int from)
{
    int end = from;
    while (end < text.size() && (text.at(end).isSpace() || test::IsCutSeparator(text.at(end))))
        ++end;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return end;
}

TEST_F(KeptTextsOnDocuments, EachFieldIsCutMostByTheDocumentNamedAndItsFigurePrintsWholeEverywhere)
{
    for (const Row &row : kRows) {
        const QString column = QString::fromLatin1(row.column), text = QString::fromUtf8(row.text);
        SCOPED_TRACE((column + QStringLiteral(" of ") + QString::number(text.size())).toStdString());
        services::WriteSettingBool("Faktura", "DotMatrix", row.dotMatrix);
        app::KeptTexts record = kShort;
        ASSERT_TRUE(app::KeptTextCuts(record, record.keys()).isEmpty());
        record.insert(column, text);
        const QList<app::KeptTextCut> cuts = app::KeptTextCuts(record, {column});
        ASSERT_EQ(cuts.size(), 1);
        const app::KeptTextCut &cut = cuts.first();
        EXPECT_EQ(cut.document.toStdString(), row.document);
        ASSERT_GT(cut.characters, 0);
        ASSERT_LT(cut.characters, text.size());
        EXPECT_EQ(cut.selectFrom, cut.characters);
        // Taken at the figure: every document prints it whole.
        const QString taken = text.left(cut.characters);
        record.insert(column, taken);
        EXPECT_TRUE(app::KeptTextCuts(record, record.keys()).isEmpty()) << taken.toStdString();
        const auto [faults, words] = rendered(cut.document, record);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        for (const QString &word : taken.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (words.isEmpty())
                break;  // the dot-matrix bill: its faults alone
            EXPECT_TRUE(words.contains(word)) << word.toStdString();
        }
        // One word more is refused, and the document's page cuts it.
        record.insert(column, text.left(nextWordEnd(text, cut.characters)));
        EXPECT_EQ(app::KeptTextCuts(record, {column}).size(), 1) << record.value(column).toStdString();
        EXPECT_FALSE(rendered(cut.document, record).first.isEmpty()) << record.value(column).toStdString();
    }
}

// A shared row is measured with both texts, and the one whose shortening
// lets it print whole is named: a long PSČ, not the town beside it,
// though the row's room ends in the town.
TEST_F(KeptTextsOnDocuments, ALongPostcodeIsNamedNotTheTownBesideIt)
{
    app::KeptTexts record = kShort;
    const QString postcode = QString::fromUtf8("P.O.BOX 12, 017 01 Považská Bystrica");
    record.insert("firma_psc", postcode);
    record.insert("firma_mesto", QString::fromUtf8("Považská Bystrica"));
    const QList<app::KeptTextCut> cuts = app::KeptTextCuts(record, {"firma_psc", "firma_mesto"});
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts.first().column.toStdString(), "firma_psc");
    EXPECT_LT(cuts.first().characters, postcode.size());
    // Its start told prints whole beside the whole town.
    record.insert("firma_psc", postcode.left(cuts.first().characters));
    EXPECT_TRUE(app::KeptTextCuts(record, record.keys()).isEmpty());
}

} // namespace
