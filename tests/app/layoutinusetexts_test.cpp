// Texts saved through Správa užívateľov and Správa odberateľov are held
// to the bill layout of the printer the firm uses: an e-mail, a signature
// text and a customer's town the page bill and its receipts print whole
// are saved at once with the page layout in use, and a bill issued with
// them prints them whole, on the bill (F11 in the editor) and on both
// receipts (the payments window), as the shown report reads them and on
// the exported page. With the dot-matrix layout in use, whose bill cuts
// each of them, each is refused naming that bill.
#include "tests/app/billdocumentsfixture.h"
#include "tests/report/export/pdftools.h"

#include "app/records/tfodberatelia.h"
#include "app/bills/tfuhrady.h"
#include "app/records/tfuzivatelia.h"
#include "platform/widgets/stringgrid.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace bralvo::test {
namespace {

const QString kEmail = QStringLiteral("fakturacia@stavebna-povazie-novemesto.sk");
const QString kSignature = QString::fromUtf8("Ing. Mária Kováčiková, konateľka spoločnosti");
const QString kTown = QString::fromUtf8("Bratislava - mestská časť Petržalka");
const QString kUserName = QString::fromUtf8("Mária Kováčiková");
const QString kCustomerName = QString::fromUtf8("Stavebniny Petržalka s.r.o.");

// The text with its blanks taken out: pdftotext breaks a box's rows
// where the layout wraps them.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

class TextsHeldToTheLayoutInUse : public ExportedPdfFixture {
protected:
    void TearDown() override
    {
        services::WriteSettingBool("Faktura", "DotMatrix", false);
        ExportedPdfFixture::TearDown();
    }

    // The messages shown while `step` runs: one, answered with OK.
    QStringList boxesOf(const std::function<void()> &step)
    {
        const std::size_t before = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        step();
        EXPECT_EQ(m_boxes.pending(), 0u) << "no box shown";
        QStringList shown;
        const auto boxes = m_boxes.boxes();
        for (std::size_t i = before; i < boxes.size(); ++i)
            shown << boxes[i].text;
        return shown;
    }
    // A new user typed in Správa užívateľov and saved; the messages.
    QStringList saveUser(const QString &name, const QString &login, const QString &email, const QString &signature)
    {
        m_main->menuSpravaUzivatelovClick();
        auto &w = child<app::TfUzivatelia>(*m_main, "fUzivatelia");
        w.eMeno->setText(name);
        w.eLogin->setText(login);
        w.ePassword1->setText(QStringLiteral("heslo"));
        w.ePassword2->setText(QStringLiteral("heslo"));
        w.eMail->setText(email);
        w.ePodpisText->setText(signature);
        return boxesOf([&] { w.bitAddUser->click(); });
    }
    // A new customer typed in Správa odberateľov and saved; the messages.
    QStringList saveCustomer(const QString &name, const QString &town)
    {
        m_main->menuSpravaOdberatelovClick();
        auto &w = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
        w.eNazov->setText(name);
        w.eUlica->setText(QString::fromUtf8("Kopčianska 10"));
        w.ePSC->setText(QStringLiteral("851 01"));
        w.eMesto->setText(town);
        return boxesOf([&] { w.bitAddOdberatel->click(); });
    }
    // The receipt of a payment of the stored bill, one or two on a page,
    // printed from the payments window: what `shown` does with it.
    void printReceipt(bool two, const std::function<void(report::TrpReport &, bool twoShown)> &shown)
    {
        app::TfUhrady *payments = app::PaymentsWindowOf(*m_main);
        ASSERT_NE(payments, nullptr);
        payments->PaymentBillId = fixtureBillId();
        payments->bitClearValuesClick();
        if (payments->sgUhrady->rowCount() < 3) {
            payments->eSumaDomaca->setText(QStringLiteral("100,00"));
            payments->bitAddUhradu->click();
        }
        app::reportShower() = [&](report::TrpReport &r) { shown(r, &r == &payments->twoReceiptsReport()); };
        payments->sgUhrady->setCurrentRowIndex(1);
        payments->chbVytlacit2Sucasne->setChecked(two);
        payments->bitTlacitUhradu->click();
    }
    static QString valueOf(report::TrpReport &r, const char *name)
    {
        platform::Variant v;
        r.OnGetValue(QString::fromLatin1(name), v);
        return v.toString();
    }
    QString pdfOf(report::TrpReport &r, const QString &name)
    {
        const QString file = QDir(m_dir.path()).filePath(name);
        prepare(r);
        exportPdf(r, file);
        return report::testing::pdftotext(file);
    }

    QTemporaryDir m_dir;
};

TEST_F(TextsHeldToTheLayoutInUse, ThePageBillAndTheReceiptsPrintThemWholeAndTheDotMatrixBillRefusesThem)
{
    ASSERT_EQ(kEmail.size(), 40);
    ASSERT_EQ(kSignature.size(), 44);
    ASSERT_EQ(kTown.size(), 35);
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    // Saved at once: no box but the success message.
    ASSERT_EQ(saveUser(kUserName, QStringLiteral("maria"), kEmail, kSignature),
              QStringList{QString::fromUtf8("Užívateľ \"%1\" bol úspešne pridaný. Nastavte, prosím, tomuto užívateľovi "
                                            "práva.")
                              .arg(kUserName)});
    ASSERT_EQ(saveCustomer(kCustomerName, kTown),
              QStringList{QString::fromUtf8("Odberateľ \"%1\" bol úspešne pridaný.").arg(kCustomerName)});
    EXPECT_EQ(value("SELECT email || '|' || text_podpis FROM uzivatelia WHERE username = 'maria' AND existuje = 1"),
              kEmail + QLatin1Char('|') + kSignature);
    EXPECT_EQ(value(QString::fromUtf8("SELECT mesto FROM odberatelia WHERE nazov = '%1' AND existuje = 1")
                        .arg(kCustomerName)),
              kTown);

    // A bill issued by the user to the customer.
    addFixtureBill(1, {QString::fromUtf8("UPDATE faktury SET id_uzivatel = (SELECT id FROM uzivatelia WHERE username = "
                                         "'maria' AND existuje = 1), id_odberatel = (SELECT id FROM odberatelia WHERE "
                                         "nazov = '%1' AND existuje = 1) WHERE ID = 40")
                           .arg(kCustomerName)});
    const std::size_t before = m_boxes.boxes().size();
    int bills = 0;
    printFromEditor([&](report::TrpReport &r) {
        ++bills;
        EXPECT_FALSE(r.DotMatrixReport());
        EXPECT_EQ(valueOf(r, "db_email"), kEmail);
        EXPECT_EQ(valueOf(r, "db_uzivatel_textpodpis"), kSignature);
        EXPECT_EQ(valueOf(r, "db_odberatel_mesto"), kTown);
        const QString page = withoutBlanks(pdfOf(r, QStringLiteral("bill.pdf")));
        for (const QString &text : {kEmail, kSignature, kTown})
            EXPECT_TRUE(page.contains(withoutBlanks(text))) << text.toStdString() << "\n" << page.toStdString();
    });
    EXPECT_EQ(bills, 1);
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "prijmovy_doklad_2x.rpx" : "prijmovy_doklad.rpx");
        int receipts = 0;
        printReceipt(two, [&](report::TrpReport &r, bool twoShown) {
            ++receipts;
            EXPECT_EQ(twoShown, two);
            EXPECT_EQ(valueOf(r, "db_mestoo"), kTown);
            EXPECT_EQ(valueOf(r, "db_vystavil"), kUserName);
            const QString page = withoutBlanks(pdfOf(r, QStringLiteral("receipt.pdf")));
            EXPECT_EQ(page.count(withoutBlanks(kTown)), two ? 2 : 1) << page.toStdString();
        });
        EXPECT_EQ(receipts, 1);
    }
    QStringList asked;
    for (std::size_t i = before; i < m_boxes.boxes().size(); ++i)
        asked << m_boxes.boxes()[i].text;
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();

    // The dot-matrix bill cuts each: each is refused naming it, alone.
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    const struct {
        const char *caption;
        std::function<QStringList()> save;
        QString text;
    } refused[] = {
        {"E-mail", [&] { return saveUser(QString::fromUtf8("Ján Kováč"), "jan", kEmail, QString()); }, kEmail},
        {"Text v podpise", [&] { return saveUser(QString::fromUtf8("Ján Kováč"), "jan", QString(), kSignature); },
         kSignature},
        {"Mesto", [&] { return saveCustomer(QString::fromUtf8("Stavebniny Ružinov s.r.o."), kTown); }, kTown},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.caption);
        const QStringList shown = c.save();
        ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
        const QRegularExpression told(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QString::fromUtf8("Text v poli \"%1\" sa na faktúru tlačenú zostavou pre "
                                                         "ihličkovú tlačiareň nevojde celý (počet riadkov na faktúre: ")
                                           .arg(QString::fromUtf8(c.caption)))
            + QString::fromUtf8("\\d+\\)\\. Vytlačiť sa dá najviac (\\d+) z jeho %1 znakov\\. Skráťte ho, prosím\\.")
                  .arg(c.text.size())));
        const QRegularExpressionMatch match = told.match(shown.first());
        ASSERT_TRUE(match.hasMatch()) << shown.first().toStdString();
        EXPECT_LT(match.captured(1).toInt(), c.text.size());
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM uzivatelia WHERE username = 'jan'"), "0");
    EXPECT_EQ(value(QString::fromUtf8("SELECT COUNT(*) FROM odberatelia WHERE nazov = 'Stavebniny Ružinov s.r.o.'")),
              "0");
}

} // namespace
} // namespace bralvo::test
