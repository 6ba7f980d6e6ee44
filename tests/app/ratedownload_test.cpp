// "Načítať kurz z internetu" in the bill editor and "Kurz" in the payments
// window, through the real windows, with the Czech list served by a real
// HTTP server on 127.0.0.1. The typed rate must survive every download
// that has nothing to fill in: a home currency without a source (EUR, as
// every Slovak firm has today), a currency the list lacks, a failed
// download.
#include "tests/app/billsfixture.h"

#include "app/bills/tfuhrady.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/services/httptestserver.h"

namespace bralvo::test {
namespace {

const QString kCustomer = "O'Neil s.r.o. - 12345678";
const char kCnbPath[] = "cs/financni_trhy/devizovy_trh/kurzy_devizoveho_trhu/denni_kurz.txt";

class RateDownload : public BillsFixture {
protected:
    void SetUp() override
    {
        BillsFixture::SetUp();
        QString error;
        ASSERT_TRUE(m_server.start(&error)) << error.toStdString();
        qputenv("BRALVO_CNB_URL", m_server.baseUrl().toUtf8());
        qputenv("BRALVO_NBS_URL", m_server.baseUrl().toUtf8());
        m_server.writeFile(kCnbPath, "03.03.2026 #44\nzemě|měna|množství|kód|kurz\n"
                                     "EMU|euro|1|EUR|25,125\nJaponsko|jen|100|JPY|15,733\n");
    }
    void TearDown() override
    {
        qunsetenv("BRALVO_CNB_URL");
        qunsetenv("BRALVO_NBS_URL");
        BillsFixture::TearDown();
    }
    static void useHomeCurrency(const QString &iso)
    {
        services::WriteSetting("Mena", "DomacaMenaIso", iso);
        services::WriteSetting("Mena", "DomacaMenaZobr", iso);
    }
    // The three rate fields of the bill as the user sees them.
    static QStringList rateFields(app::TfFaktura &bill)
    {
        return {bill.eKurzDomaca->text(), bill.eKurzCudzia->text(), bill.eKurz->text()};
    }
    // A new bill in a foreign currency with the rate 24,5 typed; the
    // download is asked for currency iso and answered Yes.
    QStringList downloadOnNewBill(const QString &iso, int boxesAfterQuestion)
    {
        QStringList before;
        QStringList after;
        withNewBillFromList(
            [&](app::TfFaktura &bill) {
                bill.chbFakturovatVCudzejMene->setChecked(true);
                bill.cbCudziaMenaIso->setEditText(iso);
                bill.eKurzCudzia->setText("1,0000");
                bill.eKurzDomaca->setText("24,5000");
                before = rateFields(bill);
                m_boxes.answerBox(platform::kIdYes);
                for (int i = 0; i < boxesAfterQuestion; ++i)
                    m_boxes.answerBox(platform::kIdOk);
                bill.bitKurz->click();
                after = rateFields(bill);
            },
            kCustomer);
        m_typedRate = before;
        return after;
    }

    HttpTestServer m_server;
    QStringList m_typedRate;
};

// EUR has no source: the user is told so in Slovak, naming the home
// currency, and the typed rate stays; nothing was fetched.
TEST_F(RateDownload, HomeCurrencyWithoutSourceKeepsTheTypedRate)
{
    for (const char *home : {"EUR", "USD"}) {
        SCOPED_TRACE(home);
        useHomeCurrency(home);
        const std::size_t before = m_boxes.boxes().size();
        const QStringList after = downloadOnNewBill("CZK", 1);
        EXPECT_EQ(after, m_typedRate);
        EXPECT_EQ(after.at(2), "24,50000000");
        ASSERT_EQ(m_boxes.boxes().size(), before + 2);
        EXPECT_EQ(m_boxes.boxes().back().text,
                  services::FillPlaceholders(services::MessageText(698), {QString(home)}));
        EXPECT_EQ(m_boxes.boxes().back().flags, 48);
        EXPECT_TRUE(m_boxes.boxes().back().text.startsWith("Kurz z internetu sa dá načítať len"));
    }
    EXPECT_EQ(m_server.requestCount("denni_kurz"), 0);
}

// A currency the day's list lacks: said so, the rate stays. A failed
// download (the server gone): the error is shown and the rate stays.
TEST_F(RateDownload, NothingFoundOrAFailedDownloadKeepsTheTypedRate)
{
    useHomeCurrency("CZK");
    QStringList after = downloadOnNewBill("GBP", 1);
    EXPECT_EQ(after, m_typedRate);
    EXPECT_TRUE(m_boxes.boxes().back().text.startsWith("Kurz meny \"GBP\" ku dňu \""))
        << m_boxes.boxes().back().text.toStdString();
    EXPECT_EQ(m_boxes.boxes().back().flags, 48);
    EXPECT_EQ(m_server.requestCount("denni_kurz"), 1);

    QDir(services::DataRoot + "Data/Currency").removeRecursively();
    m_server.removeFile(kCnbPath);  // the server answers 404
    after = downloadOnNewBill("EUR", 1);
    EXPECT_EQ(after, m_typedRate);
    EXPECT_EQ(m_boxes.boxes().back().flags, 16);
    EXPECT_TRUE(m_boxes.boxes().back().text.contains("denni_kurz")) << m_boxes.boxes().back().text.toStdString();
}

// The list knows the currency: the rate and the amount it is quoted for
// are filled in, and the rate used follows.
TEST_F(RateDownload, FoundRateIsFilledIn)
{
    useHomeCurrency("CZK");
    const QStringList after = downloadOnNewBill("JPY", 0);
    EXPECT_EQ(after, (QStringList{"15,7330", "100,0000", "0,15733000"}));
}

// The payments window's "Kurz" asks the same and keeps its rate alike.
TEST_F(RateDownload, PaymentsWindowKeepsItsRateWithoutASource)
{
    sql("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, id_uzivatel, "
        "fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, suma_celkom, suma_kuhrade, kurz, "
        "uhradena, existuje, domaca_menaZobr, domaca_menaIso, cudzia_menaZobr, cudzia_menaIso, hlavna_mena) "
        "VALUES (70, 'FA2600070', '2600070', 1, '2026-03-05', '2026-03-15', 1, 1, 1, 0, 1, 100, 100, 24.5, 0, 1, "
        "'€', 'EUR', 'Kč', 'CZK', 'Kč')");
    app::TfUhrady *window = app::PaymentsWindowOf(*m_main);
    ASSERT_NE(window, nullptr);
    window->PaymentBillId = "70";
    window->bitClearValuesClick();
    window->eKurz->setText("24,70000000");
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    window->bitKurz->click();
    EXPECT_EQ(window->eKurz->text(), "24,70000000");
    EXPECT_EQ(m_boxes.boxes().back().text, services::FillPlaceholders(services::MessageText(698), {"EUR"}));
    EXPECT_EQ(m_server.requestCount("denni_kurz"), 0);
}

} // namespace
} // namespace bralvo::test
