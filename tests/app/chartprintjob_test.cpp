// A chart printed from the overviews window on a private cupsd, through
// the report library's print dialog: the job the queue gets is named by
// its overview, as the overview's list is; the dialog and its printer
// properties read Slovak through and through under a Slovak desktop; and
// the copies chosen there reach the queue.
#include "app/charts/chartprinting.h"
#include "app/charts/tftabulky.h"
#include "report/engine/trpprinters.h"
#include "report/model/trpresources.h"
#include "report/preview/trpprintdialog.h"
#include "report/preview/trpprinterproperties.h"
#include "services/qttranslation.h"
#include "tests/support/modalhelper.h"
#include "tests/support/windowtexts.h"
#include "tests/app/recordsfixture.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/export/pdftools.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace bralvo::test {
namespace {

class ChartJobs : public RecordsFixture {
protected:
    static void SetUpTestSuite() { s_server = new CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        report::rpForgetPrinters();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_EQ(s_server->reset(), QString());
        report::rpForgetPrinters();  // read from this suite's server
        RecordsFixture::SetUp();
        m_savedDialog = app::chartPrintDialog();
        sql("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (9, 'Stôl s.r.o.', '456', 1)");
        sql("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, "
            "id_uzivatel, suma_celkom, suma_kuhrade, kurz, uhradena, existuje, domaca_menaZobr, hlavna_mena) "
            "VALUES (1, 'F1', 'F1', 1, '2009-03-05', '2009-03-05', 9, 1, 100, 100, 1, 0, 1, 'Sk', 'Sk')");
    }
    void TearDown() override
    {
        m_watches.reset();
        app::chartPrintDialog() = m_savedDialog;
        report::GetResources().LoadEnglish();
        RecordsFixture::TearDown();
    }
    // Runs action once on the next modal window that opens; a watch left
    // by a failed test ends with it.
    void onModal(std::function<void(QWidget &)> action) { onNextModal(std::move(action), m_watches.get()); }
    // The chart window over the whole period, drawn.
    std::unique_ptr<app::TfTabulky> open()
    {
        auto w = std::make_unique<app::TfTabulky>(nullptr, true);
        for (const char *name : {"chbCeleObdobief", "chbCeleObdobieo", "chbCeleObdobiek", "chbCeleObdobiep"})
            child<QAbstractButton>(*w, name).setChecked(true);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    static inline CupsTestServer *s_server = nullptr;
    app::ChartPrintDialog m_savedDialog;
    std::unique_ptr<QObject> m_watches = std::make_unique<QObject>();
};

TEST_F(ChartJobs, EachChartJobIsNamedByItsOverview)
{
    // The dialog confirmed on the capture queue.
    app::chartPrintDialog() = [](report::TrpReport &, QWidget *) -> std::optional<int> {
        report::rpPrinters().SetPrinterIndex(report::rpPrinters().IndexOf(QStringLiteral("Capture")));
        return 0;
    };
    auto w = open();
    const char *const titles[] = {"Prehľad faktúr", "Prehľad odberateľov", "Prehľad kategórií položiek",
                                  "Prehľad položiek"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(titles[tab]);
        s_server->clearCaptured();
        w->pgTriedenie->setCurrentIndex(tab);
        w->bitTlacitZoznamFaktur->click();
        const QList<CapturedJob> jobs = s_server->capturedJobs(1);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].title, QString::fromUtf8(titles[tab]));
        EXPECT_TRUE(jobs[0].bytes.startsWith("%PDF")) << jobs[0].bytes.left(20).toStdString();
    }
}

// The English words a Slovak user met in the toolkit's print dialog and
// its printer properties, and every word only the report library's
// English texts use.
QSet<QString> englishWords()
{
    QSet<QString> english = WordsOf({"Pages", "Page Set:", "All Pages", "Double Sided Printing", "Off",
                                     "Long side binding", "Short side binding", "Printer Properties", "Job Options",
                                     "Advanced", "Page Layout", "Pages per sheet:", "Page order:", "Job Control",
                                     "Scheduled printing:", "Print Immediately", "Billing information:",
                                     "Job priority:", "Banner Pages", "Media Source", "Automatic", "Options",
                                     "Properties", "Print", "Printer", "Copies", "Collate", "Cancel", "Close"}, 2);
    report::TrpResources &texts = report::GetResources();
    texts.LoadEnglish();
    QStringList all;
    for (const QString &key : texts.Keys())
        all << texts.Get(key);
    QSet<QString> library = WordsOf(all, 2);
    texts.LoadFromFile(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.flng"));
    all.clear();
    for (const QString &key : texts.Keys())
        all << texts.Get(key);
    return english | (library - WordsOf(all, 2));
}

// The names the print server gives (its queues, their papers and paper
// sources): the printer's words, not the program's.
QStringList serverNames()
{
    report::TrpPrinters &printers = report::rpPrinters();
    QStringList names = printers.Names();
    for (int i = 0; i < printers.Count(); ++i) {
        for (const report::TrpCodeItem &paper : printers.Items(i)->PaperList())
            if (paper.Code != 256)
                names << paper.Name;
        for (const report::TrpCodeItem &bin : printers.Items(i)->BinList())
            if (bin.Code != 7)
                names << bin.Name;
    }
    return names;
}

// Printing a chart as the program does in Slovak (run also under the
// desktop locales, sk_SK.UTF-8 among them): the print dialog and the
// printer properties it opens show no English word, and the dialog is
// the report library's, the one the lists print through.
TEST_F(ChartJobs, ChartPrintDialogAndPrinterPropertiesAreSlovak)
{
    services::InstallQtTranslation(QStringLiteral("SK"));
    report::SetPrinterPropertiesDialog(&report::ShowPrinterProperties);
    const QSet<QString> english = englishWords();  // ends with the Slovak texts loaded
    auto w = open();
    QStringList dialogTexts, propertiesTexts;
    bool dialogShown = false, propertiesShown = false;
    onModal([&](QWidget &dialog) {
        dialogShown = dialog.objectName() == QLatin1String("TrpPrintDialog");
        dialogTexts = WindowTexts(dialog);
        auto *print = qobject_cast<report::TrpPrintDialog *>(&dialog);
        if (!print) {
            dialog.close();
            return;
        }
        onModal([&](QWidget &properties) {
            propertiesShown = properties.objectName() == QLatin1String("TrpPrinterProperties");
            propertiesTexts = WindowTexts(properties);
            properties.close();
        });
        print->PropButton->click();
        print->CancelB->click();
    });
    w->bitTlacitZoznamFaktur->click();
    services::InstallQtTranslation(QStringLiteral("EN"));  // Qt's own English again
    ASSERT_TRUE(dialogShown);
    ASSERT_TRUE(propertiesShown);
    EXPECT_EQ(dialogTexts.first(), QString::fromUtf8("Tlač"));
    const QStringList printers = serverNames();
    for (const auto &[name, texts] : {std::pair("print dialog", dialogTexts), std::pair("properties", propertiesTexts)}) {
        QStringList found;
        for (const QString &text : texts)
            if (!printers.contains(text) && !(WordsOf({text}, 2) & english).isEmpty())
                found << text;
        EXPECT_TRUE(found.isEmpty()) << name << ": " << found.join(" | ").toStdString();
        EXPECT_GT(texts.size(), 10) << name;
    }
}

// The copies chosen in the dialog reach the queue: collated, as one job
// whose document holds every copy in turn (the print-to-PDF queue's file
// has them all); not collated, as one job of one copy asked for that
// many times.
TEST_F(ChartJobs, TheCopiesChosenReachTheQueue)
{
    auto w = open();
    w->pgTriedenie->setCurrentIndex(1);
    const auto choose = [this](const char *queue, const char *copies, bool collate) {
        onModal([=](QWidget &dialog) {
            auto &print = static_cast<report::TrpPrintDialog &>(dialog);
            print.PrintersCB->setCurrentIndex(print.PrintersCB->findText(QString::fromLatin1(queue)));
            print.PrintersCBClick();
            print.CopiesE->setText(QString::fromLatin1(copies));
            print.CollateCB->setChecked(collate);
            print.OkB->click();
        });
    };
    choose("PDF", "3", true);
    w->bitTlacitZoznamFaktur->click();
    const QStringList files = s_server->pdfFiles(1);
    ASSERT_EQ(files.size(), 1);
    const QString info = report::testing::pdfinfo(files.first()).simplified();
    EXPECT_TRUE(info.contains("Pages: 3")) << info.toStdString();

    s_server->clearCaptured();
    choose("Capture", "2", false);
    w->bitTlacitZoznamFaktur->click();
    const QList<CapturedJob> jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].copies, 2);
    QTemporaryDir dir;
    QFile sent(dir.filePath("sent.pdf"));
    ASSERT_TRUE(sent.open(QIODevice::WriteOnly));
    sent.write(jobs[0].bytes);
    sent.close();
    const QString one = report::testing::pdfinfo(sent.fileName()).simplified();
    EXPECT_TRUE(one.contains("Pages: 1")) << one.toStdString();
}

} // namespace
} // namespace bralvo::test
