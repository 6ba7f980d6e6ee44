// The payments window driven offscreen: the paid flag follows the user's
// ticks and saved payments only, payments are added and deleted, and a
// receipt is shown with the window's values.
#include "app/shell/appstate.h"
#include "app/printing/printedboxes.h"
#include "app/printing/reportlayouts.h"
#include "app/bills/tfuhrady.h"
#include "db/esqliteexception.h"
#include "platform/widgets/stringgrid.h"
#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "report/export/trppdfexport.h"
#include "report/model/trpreport.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/app/layoutfaults.h"
#include "tests/app/recordsfixture.h"
#include "tests/app/wholewordcut.h"
#include "tests/report/export/pdftools.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace bralvo;
using app::TfUhrady;

namespace {

class PaymentsWindow : public test::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        sql("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (9, 'Odberateľ Ľubo', '456', 1)");
        sql("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, id_uzivatel, "
            "suma_celkom, suma_kuhrade, kurz, uhradena, existuje, domaca_menaZobr, domaca_menaIso, hlavna_mena) "
            "VALUES (7, 'BR0900007', '0900007', 1, '2009-03-05', '2009-03-15', 9, 1, 3012.6, 3012.6, 1, 0, 1, "
            "'Sk', 'SKK', 'Sk')");
        m_savedShower = app::reportShower();
        window = app::PaymentsWindowOf(*m_main);
        ASSERT_NE(window, nullptr);
        window->PaymentBillId = QStringLiteral("7");
        window->bitClearValuesClick();
    }
    void TearDown() override
    {
        app::reportShower() = m_savedShower;
        RecordsFixture::TearDown();
    }
    // The prepared receipt as a PDF file that no viewer opens.
    static void exportPdf(report::TrpReport &r, const QString &file)
    {
        report::TrpPDFExport filter;
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        filter.SetOpenAfterExport(false);
        filter.SetFileName(file);
        ASSERT_TRUE(r.PreparedPages()->Export(&filter)) << r.ErrorList().text().toStdString();
    }
    // Shows a receipt as a PDF of its layout (the window's layouts were
    // loaded before the engine was installed: the same layout, answered
    // as the shown one), checked for layout faults; counts the shows.
    app::ReportShower receiptAsPdf(int &shown, const QString &pdf)
    {
        return [this, &shown, pdf](report::TrpReport &shownReport) {
            ++shown;
            report::TrpReport r;
            app::LoadReportLayout(r, &shownReport == &window->twoReceiptsReport()
                                         ? QStringLiteral("prijmovy_doklad_2x.rpx")
                                         : QStringLiteral("prijmovy_doklad.rpx"));
            r.OnGetValue = shownReport.OnGetValue;
            ASSERT_TRUE(r.PrepareReport(true)) << r.ErrorList().text().toStdString();
            const QStringList faults = test::LayoutFaults(r);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            exportPdf(r, pdf);
        };
    }
    static QString paidFlag() { return value("SELECT uhradena FROM faktury WHERE id = 7"); }
    static QString paymentCount() { return value("SELECT COUNT(*) FROM uhrady WHERE id_faktura = 7"); }

    TfUhrady *window = nullptr;
    app::ReportShower m_savedShower;
    QTemporaryDir m_dir;
};

TEST_F(PaymentsWindow, ProgrammaticTicksLeaveTheStoredFlag)
{
    EXPECT_EQ(window->lblZostavaUhradit->text(), "3 012,60 Sk");
    EXPECT_FALSE(window->chbFakturaJeUhradena->isChecked());
    window->eSumaDomaca->clear();
    QTest::keyClicks(window->eSumaDomaca, "3012,60");
    EXPECT_TRUE(window->chbFakturaJeUhradena->isChecked());
    EXPECT_EQ(paidFlag(), "0");  // Esc now would leave the bill unpaid

    window->chbFakturaJeUhradena->click();  // the user's own clicks are stored
    EXPECT_EQ(paidFlag(), "0");
    window->chbFakturaJeUhradena->click();
    EXPECT_EQ(paidFlag(), "1");
    window->bitClearValuesClick();  // reloading shows the stored state
    EXPECT_TRUE(window->chbFakturaJeUhradena->isChecked());
    EXPECT_EQ(paidFlag(), "1");
}

// The number key filter rewrote a locked field's text itself (a
// separator replaced the one there): a field that takes no typing keeps
// its text whatever is typed.
TEST_F(PaymentsWindow, LockedNumberFieldsTakeNoTypedCharacter)
{
    enum class Lock { ReadOnly, Disabled };
    for (QLineEdit *field : {window->eSumaDomaca, window->eSumaZahranicna, window->eKurz}) {
        for (const Lock lock : {Lock::ReadOnly, Lock::Disabled}) {
            SCOPED_TRACE(field->objectName().toStdString() + (lock == Lock::ReadOnly ? " read-only" : " disabled"));
            field->setText(QStringLiteral("12,50"));
            field->setFocus();
            lock == Lock::ReadOnly ? field->setReadOnly(true) : field->setEnabled(false);
            for (const char key : {',', '.', '5', '-', 'a'})
                QTest::keyClick(field, key);
            EXPECT_EQ(field->text(), QStringLiteral("12,50"));
            field->setReadOnly(false);
            field->setEnabled(true);
        }
    }
}

TEST_F(PaymentsWindow, AddingTheOpenAmountAsksAndStoresTheFlag)
{
    window->eKurz->setText(QStringLiteral("0"));  // also recomputes the amount
    // The amount arrives without the window's own tick, so the question
    // is asked.
    {
        const QSignalBlocker quiet(window->eSumaDomaca);
        window->eSumaDomaca->setText(QStringLiteral("3 012,60"));
    }
    m_boxes.answerBox(platform::kIdYes);
    window->bitAddUhradu->click();
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(shownTexts().at(0), services::MessageText(222));
    EXPECT_EQ(paymentCount(), "1");
    EXPECT_EQ(paidFlag(), "1");
    EXPECT_EQ(value("SELECT kurz FROM uhrady WHERE id_faktura = 7"), "1");
    EXPECT_EQ(window->sgUhrady->cell(1, 1), "3 012,60 Sk");
    EXPECT_EQ(window->lblZostavaUhradit->text(), "0,00 Sk");
}

// The payments by date under their titles, each amount in the bill's
// home currency, the currency and the id in hidden columns; a window
// opened for no bill lists none.
TEST_F(PaymentsWindow, PaymentsAreListedByDate)
{
    sql("INSERT INTO uhrady (ID, id_faktura, suma_domaca, datum) VALUES (70, 7, 50, '2009-04-02')");
    sql("INSERT INTO uhrady (ID, id_faktura, suma_domaca, datum) VALUES (71, 7, 1234.5, '2009-03-30')");
    window->bitClearValuesClick();
    const platform::StringGrid &grid = *window->sgUhrady;
    const auto row = [&grid](int r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << grid.cell(c, r);
        return cells;
    };
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(row(0), (QStringList{services::MessageText(219), services::MessageText(220), "domaca_mena", "id"}));
    EXPECT_EQ(grid.colWidth(0), 70);
    EXPECT_EQ(grid.colWidth(1), 100);
    EXPECT_EQ(grid.colWidth(2), -1);
    EXPECT_EQ(grid.colWidth(3), -1);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(row(1), (QStringList{"30.03.2009", "1 234,50 Sk", "Sk", "71"}));
    EXPECT_EQ(row(2), (QStringList{"02.04.2009", "50,00 Sk", "Sk", "70"}));
    EXPECT_EQ(row(3).join(""), "");

    // An id the data layer refuses leaves no payment of the bill before.
    EXPECT_THROW(app::FillPaymentsGrid(*window->sgUhrady, "7 OR 1=1"), db::ESQLiteException);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(row(1).join(""), "");

    window->PaymentBillId.clear();
    window->bitClearValuesClick();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(row(1).join(""), "");
}

TEST_F(PaymentsWindow, APartPaymentLeavesTheBillUnpaidAndDeletes)
{
    window->eSumaDomaca->setText(QStringLiteral("12,50"));
    window->bitAddUhradu->click();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(paymentCount(), "1");
    EXPECT_EQ(paidFlag(), "0");
    EXPECT_EQ(window->lblZostavaUhradit->text(), "3 000,10 Sk");

    window->sgUhrady->setCurrentRowIndex(1);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    window->bitDeleteUhradu->click();
    EXPECT_EQ(paymentCount(), "0");
    EXPECT_EQ(shownTexts().last(), services::MessageText(223));
    EXPECT_EQ(window->sgUhrady->currentRowIndex(), 1);  // the empty last row
}

// A payment the program cannot keep to the cent is refused as typed,
// in either amount field, and nothing is stored.
TEST_F(PaymentsWindow, AmountBeyondReachIsRefused)
{
    for (QLineEdit *field : {window->eSumaDomaca, window->eSumaZahranicna}) {
        SCOPED_TRACE(field->objectName().toStdString());
        window->bitClearValuesClick();
        const qsizetype shownBefore = shownTexts().size();
        field->setText(QStringLiteral("12000000000000"));
        m_boxes.answerBox(platform::kIdOk);
        window->bitAddUhradu->click();
        ASSERT_EQ(shownTexts().size(), shownBefore + 1);
        EXPECT_TRUE(shownTexts().last().startsWith(QString::fromUtf8("Suma 12 000 000 000 000,00 je mimo rozsahu")))
            << shownTexts().last().toStdString();
        EXPECT_EQ(paymentCount(), "0");
    }
}

TEST_F(PaymentsWindow, ReceiptShowsTheWindowsValues)
{
    window->eSumaDomaca->setText(QStringLiteral("1 234,25"));
    window->bitAddUhradu->click();
    window->sgUhrady->setCurrentRowIndex(1);

    QStringList shown;
    app::reportShower() = [&](report::TrpReport &report) {
        for (const char *name : {"udb_suma", "udb_slovom", "db_vs1", "db_firmao", "prijmovy"}) {
            platform::Variant v;
            report.OnGetValue(QString::fromLatin1(name), v);
            shown << v.toString();
        }
        shown << (&report == &window->twoReceiptsReport() ? "two" : "one");
    };
    window->bitTlacitUhradu->click();
    EXPECT_EQ(shown, QStringList({"1 234,25 Sk", "jedentisícdvestotridsaťštyri 25/100", "0900007",
                                  "Odberateľ Ľubo", "Príjmový doklad", "one"}));

    shown.clear();
    services::WriteSettingBool("Faktura", "PrijmovyAT", false);
    window->chbVytlacit2Sucasne->click();
    m_boxes.answerText(QStringLiteral("PD-1"));
    m_boxes.answerText(std::nullopt);  // the purpose box cancelled
    window->bitTlacitUhradu->click();
    EXPECT_EQ(shown.at(2), "PD-1");
    EXPECT_EQ(shown.last(), "two");
    EXPECT_TRUE(services::ReadSettingBool("Faktura", "Vytlacit2Sucasne", false));
    EXPECT_EQ(app::ReceiptPurpose, "");
}

// Both receipts print a firm street of 79 characters, as earlier
// versions stored. A purpose typed at print that a receipt cannot print
// whole stops it before its preview, with a warning that names the
// text's field and where it is typed, and no other text: the firm's
// street and the customer's name, which the bill keeps as issued, are
// asked about once the purpose fits (ReceiptsCutTheTextsTheBillKeeps).
TEST_F(PaymentsWindow, ReceiptsRefuseATextTheyCannotPrintWhole)
{
    const QString street = QString::fromUtf8("Priemyselný park Východ, areál bývalých Strojární, hala C 12, "
                                             "vchod z ul. Lesná");
    const QString customer = QString::fromUtf8("Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom "
                                               "dome Ďumbierska 12–14, Banská Bystrica, zastúpené predsedom ")
                                 .repeated(4);
    const QString purpose = QString::fromUtf8("Úhrada za pokládku a renováciu drevených podláh v budove ").repeated(4);
    window->eSumaDomaca->setText(QStringLiteral("1 234,25"));
    window->bitAddUhradu->click();
    int shown = 0;
    app::reportShower() = [&](report::TrpReport &) { ++shown; };
    const auto print = [&](bool two) {
        window->sgUhrady->setCurrentRowIndex(1);
        window->chbVytlacit2Sucasne->setChecked(two);
        window->bitTlacitUhradu->click();
    };
    sql("UPDATE firma SET ulica = '" + street + "' WHERE existuje = 1");
    print(false);
    print(true);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();

    const struct {
        QString sql, purpose, field;
    } refused[] = {
        {{}, purpose, QString::fromUtf8("\"Účel\" (príjmový doklad)")},
        {"UPDATE firma SET ulica = '" + street.repeated(3) + "' WHERE existuje = 1", purpose,
         QString::fromUtf8("\"Účel\" (príjmový doklad)")},
        {"UPDATE odberatelia SET nazov = '" + customer + "' WHERE id = 9", purpose,
         QString::fromUtf8("\"Účel\" (príjmový doklad)")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.field.toStdString());
        sql("UPDATE firma SET ulica = '" + street + "' WHERE existuje = 1");
        sql("UPDATE odberatelia SET nazov = 'Odberateľ Ľubo' WHERE id = 9");
        if (!r.sql.isEmpty())
            sql(r.sql);
        services::WriteSettingBool("Faktura", "PrijmovyAT", r.purpose.isEmpty());
        for (const bool two : {false, true}) {
            const int before = int(shownTexts().size());
            if (!r.purpose.isEmpty()) {
                m_boxes.answerText(QStringLiteral("PD-1"));
                m_boxes.answerText(r.purpose);
            }
            m_boxes.answerBox(platform::kIdOk);
            print(two);
            EXPECT_EQ(shown, 2);
            ASSERT_EQ(shownTexts().size(), before + 1);
            const QString text = shownTexts().last();
            EXPECT_TRUE(text.startsWith(QString::fromUtf8("Zostavu \"Príjmový doklad\" nemožno vytlačiť")))
                << text.toStdString();
            EXPECT_TRUE(text.contains("v poli " + r.field)) << text.toStdString();
            for (const char *untold : {"(firma", "(odberateľ"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(untold))) << text.toStdString();
        }
    }
}

// A receipt prints the firm, the customer and the issuing user its bill
// was issued with: a text of theirs it cannot print whole never stops it
// for good. One question names each such text, its field, that the bill
// keeps it, and what prints of it up to its last whole word; No prints
// nothing, Yes prints the receipt with each cut there: on the exported
// page its words up to the cut, not the word after, nothing clipped or
// run together. The stored rows stay whole.
TEST_F(PaymentsWindow, ReceiptsCutTheTextsTheBillKeeps)
{
    const QString ids = QString::fromUtf8("36 482 951, Obchodný register OS Trenčín, vl. 1234/R.");
    const QString town = QString::fromUtf8("Nová Ves nad Žitavou, miestna časť Dolné Lužany pri Nitre, okres Nitra, "
                                           "SR, EÚ.");
    const QString customerIco = QString::fromUtf8("44 556 677, zapísaný v Obchodnom registri Okresného súdu Žilina, "
                                                  "vl. 12345/L/A");
    const QString user = QString::fromUtf8("Alžbeta Kováčiková-Ďurčová, konateľka a riaditeľka spoločnosti");
    ASSERT_EQ(ids.size(), 53);
    ASSERT_EQ(town.size(), 79);
    ASSERT_EQ(customerIco.size(), 78);
    ASSERT_EQ(user.size(), 62);
    // The receipts are prepared and exported as the preview would.
    report::installMemoTextLayout();
    report::installReportEngine();
    report::installPreviewPages();
    const struct {
        QString sql;
        QStringList texts, fields;
        int told;  // of the first text, where known
    } cases[] = {
        {"UPDATE firma SET ico = '" + ids + "', dic = '" + ids + "', icdph = '" + ids + "' WHERE existuje = 1",
         {ids, ids, ids}, {"\"IČO\" (firma", "\"DIČ\" (firma", "\"IČ DPH\" (firma"}, 45},
        {"UPDATE firma SET mesto = '" + town + "' WHERE existuje = 1", {town}, {"\"Mesto\" (firma"}, -1},
        {"UPDATE odberatelia SET ico = '" + customerIco + "' WHERE id = 9", {customerIco}, {"\"IČO\" (odberateľ"}, -1},
        {"UPDATE uzivatelia SET uzivatel = '" + user + "' WHERE id = 1", {user}, {"\"Meno\" (užívateľ"}, 50},
    };
    window->eSumaDomaca->setText(QStringLiteral("1 234,25"));
    window->bitAddUhradu->click();
    const QString savedUser = value("SELECT uzivatel FROM uzivatelia WHERE id = 1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.first().toStdString());
        sql(c.sql);
        for (const bool two : {false, true})
            for (const int answer : {platform::kIdNo, platform::kIdYes}) {
                SCOPED_TRACE(std::string(two ? "two" : "one") + (answer == platform::kIdYes ? ", yes" : ", no"));
                const QString pdf = QDir(m_dir.path()).filePath("receipt.pdf");
                QFile::remove(pdf);
                int shown = 0;
                app::reportShower() = receiptAsPdf(shown, pdf);
                const qsizetype before = shownTexts().size();
                m_boxes.answerBox(answer);
                window->sgUhrady->setCurrentRowIndex(1);
                window->chbVytlacit2Sucasne->setChecked(two);
                window->bitTlacitUhradu->click();
                ASSERT_EQ(shownTexts().size(), before + 1);
                const QString question = shownTexts().last();
                EXPECT_EQ(m_boxes.boxes().back().flags, services::kMbWarningYesNo);
                EXPECT_TRUE(question.startsWith(QString::fromUtf8("Zostava \"Príjmový doklad\" tlačí údaje firmy, "
                                                                  "odberateľa a užívateľa, s ktorými bola faktúra "
                                                                  "vystavená")))
                    << question.toStdString();
                ASSERT_EQ(shown, answer == platform::kIdYes ? 1 : 0);
                for (int i = 0; i < c.texts.size(); ++i) {
                    const QString &whole = c.texts.at(i);
                    const QRegularExpression told(
                        QRegularExpression::escape(QString::fromUtf8(" v poli ") + c.fields.at(i))
                        + QString::fromUtf8(", ponecháva si ho faktúra\\): vytlačí sa najviac (\\d+) z jeho %1 znakov")
                              .arg(whole.size()));
                    const QRegularExpressionMatch match = told.match(question);
                    ASSERT_TRUE(match.hasMatch()) << question.toStdString();
                    const int n = match.captured(1).toInt();
                    if (i == 0 && c.told >= 0) {
                        EXPECT_EQ(n, c.told);
                    }
                    ASSERT_GT(n, 0);
                    ASSERT_LT(n, whole.size());
                    // After a word: a blank or a separator left out follows.
                    EXPECT_TRUE(whole.at(n).isSpace() || test::IsCutSeparator(whole.at(n)))
                        << whole.left(n + 1).toStdString();
                    if (answer != platform::kIdYes)
                        continue;
                    const QString page = report::testing::pdftotext(pdf).simplified();
                    EXPECT_TRUE(page.contains(whole.left(n))) << whole.left(n).toStdString() << "\n" << page.toStdString();
                    const QString nextWord = whole.mid(n).simplified().section(QLatin1Char(' '), 0, 0);
                    EXPECT_FALSE(page.contains(whole.left(n) + QLatin1Char(' ') + nextWord)) << page.toStdString();
                }
            }
        sql("UPDATE firma SET ico = '35123456', dic = '', icdph = '', mesto = 'Bratislava' WHERE existuje = 1");
        sql("UPDATE odberatelia SET ico = '456' WHERE id = 9");
        sql("UPDATE uzivatelia SET uzivatel = '" + savedUser + "' WHERE id = 1");
    }
}

// A kept text as the receipt's question tells it: cut after its last
// whole word, or, with no blank in its room, inside a word.
struct ToldCut {
    QString text, field;  // field: "\"IČ DPH\" (firma"
    int insideWord;       // 1 inside a word, 0 after one, -1 either, as the question tells
};

QString shortenedForQuestion(const QString &text)
{
    const QString plain = text.simplified();
    return plain.size() > 60 ? plain.left(57) + QStringLiteral("...") : plain;
}

// Each sentence of the receipt's question is true of the texts it names:
// a cut inside a word is told as one (a text with no blank), a cut after
// a word as that; the closing says what shortening does for the firm and
// the user, for the customer (picked again in the bill, it shows), or
// both, then asks. Yes prints the receipt with each text cut where the
// question says, nothing left clipped. A shared row whose texts are both
// long needs a second round of cuts before the receipt shows them whole.
TEST_F(PaymentsWindow, TheReceiptsQuestionTellsWhereEachCutFallsAndWhatShorteningDoes)
{
    const QString icdph = QStringLiteral("SK2020123456/OR-OS-Trencin/vlozka-1234/R/oddiel-Sro/2019");
    const QString town = QString::fromUtf8("Nová Ves nad Žitavou, miestna časť Dolné Lužany pri Nitre, okres Nitra, "
                                           "SR, EÚ.");
    const QString customerIco = QString::fromUtf8("44 556 677, zapísaný v Obchodnom registri Okresného súdu Žilina, "
                                                  "vl. 12345/L/A");
    // Neither fits the row "PSČ, Mesto" beside the other, even shortened
    // alone: a first cut of the PSČ leaves the town to cut next.
    const QString postcode = QString::fromUtf8("017 01, P.O.BOX 12, pobočka Považská Bystrica 1, Centrum, Námestie "
                                               "Slobody 1234/56, vchod B");
    const QString firmSentence =
        QString::fromUtf8("Údaje firmy a užívateľa skrátené tam, kde sú zadané, sa na faktúre už neprejavia.");
    const QString customerSentence = QString::fromUtf8("Údaje odberateľa skrátené v Správe odberateľov sa na faktúre "
                                                       "prejavia, až keď v nej odberateľa znova vyberiete a faktúru "
                                                       "uložíte.");
    const QString ask =
        QString::fromUtf8("Chcete zostavu vytlačiť s textami skrátenými takto? Uložené údaje sa tým nezmenia.");
    const ToldCut firmIcdph{icdph, QString::fromUtf8("\"IČ DPH\" (firma"), 1};
    const ToldCut firmTown{town, QString::fromUtf8("\"Mesto\" (firma"), 0};
    const QString longTown = QString::fromUtf8("Nitra, miestna časť Dolné Lužany pri Nitre, okres Nitra, Nitriansky "
                                               "samosprávny kraj, Slovenská republika");
    const ToldCut firmPostcode{postcode, QString::fromUtf8("\"PSČ\" (firma"), -1};
    const ToldCut firmLongTown{longTown, QString::fromUtf8("\"Mesto\" (firma"), -1};
    const ToldCut customer{customerIco, QString::fromUtf8("\"IČO\" (odberateľ"), 0};
    const struct {
        const char *name;
        QString sql;
        QList<ToldCut> told;  // in the layout's order
        QStringList closing;
    } cases[] = {
        {"firm", "UPDATE firma SET mesto = '" + town + "', icdph = '" + icdph + "' WHERE existuje = 1",
         {firmTown, firmIcdph}, {firmSentence, ask}},
        {"customer", "UPDATE odberatelia SET ico = '" + customerIco + "' WHERE id = 9", {customer},
         {customerSentence, ask}},
        {"both", "UPDATE firma SET icdph = '" + icdph + "' WHERE existuje = 1; UPDATE odberatelia SET ico = '"
                     + customerIco + "' WHERE id = 9",
         {firmIcdph, customer}, {firmSentence, customerSentence, ask}},
        {"shared row", "UPDATE firma SET psc = '" + postcode + "', mesto = '" + longTown + "' WHERE existuje = 1",
         {firmPostcode, firmLongTown}, {firmSentence, ask}},
    };
    report::installMemoTextLayout();
    report::installReportEngine();
    report::installPreviewPages();
    window->eSumaDomaca->setText(QStringLiteral("1 234,25"));
    window->bitAddUhradu->click();
    const QString pdf = QDir(m_dir.path()).filePath("receipt.pdf");
    const QString firmRow = value("SELECT psc || '|' || mesto FROM firma WHERE existuje = 1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &update : c.sql.split(QStringLiteral("; ")))
            sql(update);
        QFile::remove(pdf);
        int shown = 0;
        app::reportShower() = receiptAsPdf(shown, pdf);
        const qsizetype before = shownTexts().size();
        m_boxes.answerBox(platform::kIdYes);
        window->sgUhrady->setCurrentRowIndex(1);
        window->chbVytlacit2Sucasne->setChecked(false);
        window->bitTlacitUhradu->click();
        ASSERT_EQ(shownTexts().size(), before + 1);
        const QString question = shownTexts().last();
        ASSERT_EQ(shown, 1) << question.toStdString();
        QStringList expected{QString::fromUtf8("Zostava \"Príjmový doklad\" tlačí údaje firmy, odberateľa a užívateľa, "
                                               "s ktorými bola faktúra vystavená, a tieto texty z nich sa na ňu celé "
                                               "nevojdú:")};
        const QString page = report::testing::pdftotext(pdf).simplified();
        for (const ToldCut &t : c.told) {
            const QRegularExpressionMatch figure =
                QRegularExpression(QRegularExpression::escape(QString::fromUtf8(" v poli ") + t.field)
                                   + QString::fromUtf8(", ponecháva si ho faktúra\\): vytlačí sa (\\S+) (\\d+) z jeho %1 "
                                                       "znakov")
                                         .arg(t.text.size()))
                    .match(question);
            ASSERT_TRUE(figure.hasMatch()) << question.toStdString();
            const int n = figure.captured(2).toInt();
            ASSERT_GT(n, 0);
            ASSERT_LT(n, t.text.size());
            // The cut falls inside a word where what follows it, past
            // any separators, is no blank.
            int after = n;
            while (after < t.text.size() && test::IsCutSeparator(t.text.at(after)))
                ++after;
            const bool cutInWord = after < t.text.size() && !t.text.at(after).isSpace();
            if (t.insideWord >= 0) {
                EXPECT_EQ(cutInWord, t.insideWord == 1);
            }
            const bool insideWord = cutInWord;
            expected << (insideWord ? QString::fromUtf8("Text \"%1\" v poli %2, ponecháva si ho faktúra): vytlačí sa "
                                                          "prvých %3 z jeho %4 znakov, text sa preruší uprostred slova; "
                                                          "vynechá sa \"%5\".")
                                      : QString::fromUtf8("Text \"%1\" v poli %2, ponecháva si ho faktúra): vytlačí sa "
                                                          "najviac %3 z jeho %4 znakov, po posledné celé slovo; "
                                                          "vynechá sa \"%5\"."))
                            .arg(shortenedForQuestion(t.text), t.field)
                            .arg(n)
                            .arg(t.text.size())
                            .arg(shortenedForQuestion(t.text.mid(n)));
            // On the page: the start told, and not the character after it.
            const QString cut = t.text.left(n);
            EXPECT_FALSE(cut.back().isSpace() || test::IsCutSeparator(cut.back())) << cut.toStdString();
            EXPECT_TRUE(page.contains(cut.simplified())) << cut.toStdString() << "\n" << page.toStdString();
            const QString rest = t.text.mid(n);
            const QString next = rest.simplified().section(QLatin1Char(' '), 0, 0);
            const QString beyond = rest.front().isSpace() ? cut + QLatin1Char(' ') + next : cut + rest.front();
            EXPECT_FALSE(page.contains(beyond.simplified())) << beyond.toStdString() << "\n" << page.toStdString();
        }
        EXPECT_EQ(question, expected.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n")
                                + c.closing.join(QLatin1Char(' ')));
        sql("UPDATE firma SET icdph = '', psc = '" + firmRow.section('|', 0, 0) + "', mesto = '"
            + firmRow.section('|', 1) + "' WHERE existuje = 1");
        sql("UPDATE odberatelia SET ico = '456' WHERE id = 9");
    }
}

// A receipt of a bill whose firm texts fit prints with no question.
TEST_F(PaymentsWindow, AReceiptOfFittingTextsPrintsWithNoQuestion)
{
    sql(QString::fromUtf8("UPDATE firma SET ico = '36 482 951', dic = '2020123456', icdph = 'SK2020123456', "
                          "mesto = 'Trenčín' WHERE existuje = 1"));
    window->eSumaDomaca->setText(QStringLiteral("1 234,25"));
    window->bitAddUhradu->click();
    int shown = 0;
    app::reportShower() = [&](report::TrpReport &) { ++shown; };
    window->sgUhrady->setCurrentRowIndex(1);
    window->bitTlacitUhradu->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
}

TEST_F(PaymentsWindow, NoReceiptWithoutAPayment)
{
    bool shown = false;
    app::reportShower() = [&](report::TrpReport &) { shown = true; };
    window->sgUhrady->setCurrentRowIndex(1);  // the empty row of a bill without payments
    window->bitTlacitUhradu->click();
    EXPECT_FALSE(shown);
}

// Tab and Enter move on from the amount fields; letters stay out.
TEST_F(PaymentsWindow, TabAndEnterLeaveTheAmountFields)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->eSumaDomaca->setFocus();
    QTest::keyClick(window->eSumaDomaca, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->eSumaZahranicna);
    QTest::keyClick(window->eSumaZahranicna, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->eKurz);
    window->eKurz->clear();
    QTest::keyClicks(window->eKurz, "2x");
    EXPECT_EQ(window->eKurz->text(), "2");
    window->hide();
}

// Esc closes the window, as the bill list opens it, with the caret in
// any of its controls; the amount fields' own key filter lets it through.
TEST_F(PaymentsWindow, EscClosesFromEveryControl)
{
    const QList<QWidget *> controls{window->eDatum,        window->rbBankovyPrevod, window->rbHotovost,
                                    window->eSumaDomaca,   window->eSumaZahranicna, window->eKurz,
                                    window->bitKurz,       window->mInternaPoznamka, window->bitAddUhradu,
                                    window->bitClearValues, window->sgUhrady,       window->bitDeleteUhradu,
                                    window->bitTlacitUhradu, window->chbVytlacit2Sucasne,
                                    window->chbFakturaJeUhradena};
    for (QWidget *control : controls) {
        const std::string name = control->objectName().toStdString();
        bool focused = false, leftOpen = false;
        QTimer::singleShot(0, window, [&] {
            QApplication::setActiveWindow(window);
            control->setFocus();
            QWidget *caret = QApplication::focusWidget();
            focused = caret == control || control->isAncestorOf(caret);
            QTest::keyClick(caret ? caret : control, Qt::Key_Escape);
        });
        // A window Esc left open is closed here, so the loop goes on.
        QTimer::singleShot(300, window, [&] {
            if (window->isVisible()) {
                leftOpen = true;
                window->reject();
            }
        });
        window->OpenForBill(QStringLiteral("7"), QStringLiteral("BR0900007"));
        EXPECT_TRUE(focused) << name;
        EXPECT_FALSE(leftOpen) << "Esc in " << name;
        QTest::qWait(320);  // the second timer is spent before the next opening
    }
}

} // namespace
