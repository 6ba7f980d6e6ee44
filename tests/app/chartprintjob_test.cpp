// A chart printed from the overviews window on a private cupsd: the job
// the queue gets is named by its overview, as the overview's list is.
#include "app/charts/tftabulky.h"
#include "tests/app/recordsfixture.h"
#include "tests/platform/printers/cupstestserver.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QPrinter>
#include <QTabWidget>

namespace bralvo::test {
namespace {

class ChartJobs : public RecordsFixture {
protected:
    static void SetUpTestSuite() { s_server = new CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_EQ(s_server->reset(), QString());
        RecordsFixture::SetUp();
        m_savedDialog = app::chartPrintDialog();
        sql("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (9, 'Stôl s.r.o.', '456', 1)");
        sql("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, "
            "id_uzivatel, suma_celkom, suma_kuhrade, kurz, uhradena, existuje, domaca_menaZobr, hlavna_mena) "
            "VALUES (1, 'F1', 'F1', 1, '2009-03-05', '2009-03-05', 9, 1, 100, 100, 1, 0, 1, 'Sk', 'Sk')");
        // The dialog confirmed on the capture queue.
        app::chartPrintDialog() = [](QPrinter &printer, QWidget *) {
            printer.setPrinterName(QStringLiteral("Capture"));
            return true;
        };
    }
    void TearDown() override
    {
        app::chartPrintDialog() = m_savedDialog;
        RecordsFixture::TearDown();
    }

    static inline CupsTestServer *s_server = nullptr;
    app::ChartPrintDialog m_savedDialog;
};

TEST_F(ChartJobs, EachChartJobIsNamedByItsOverview)
{
    app::TfTabulky w(nullptr, true);
    for (const char *name : {"chbCeleObdobief", "chbCeleObdobieo", "chbCeleObdobiek", "chbCeleObdobiep"})
        child<QAbstractButton>(w, name).setChecked(true);
    w.show();
    const char *const titles[] = {"Prehľad faktúr", "Prehľad odberateľov", "Prehľad kategórií položiek",
                                  "Prehľad položiek"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(titles[tab]);
        s_server->clearCaptured();
        w.pgTriedenie->setCurrentIndex(tab);
        w.bitTlacitZoznamFaktur->click();
        const QList<CapturedJob> jobs = s_server->capturedJobs(1);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].title, QString::fromUtf8(titles[tab]));
        EXPECT_TRUE(jobs[0].bytes.startsWith("%PDF")) << jobs[0].bytes.left(20).toStdString();
    }
}

} // namespace
} // namespace bralvo::test
