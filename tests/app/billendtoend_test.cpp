// The whole road of a printed bill on a real display (run under xvfb-run
// with QT_QPA_PLATFORM=xcb): a new bill made in the editor, saved and
// printed with F12, its preview exported to PDF and printed on the
// "Capture" queue of a private cupsd; the dot-matrix bill printed from
// its preview as a raw job there; and a receipt's preview, exported and
// printed there. Every job is titled with its layout's name. With
// BRALVO_SCREENSHOT_DIR set, both previews are saved as screenshots.
#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printserversuite.h"
#include "tests/report/export/pdftools.h"

#include "app/bills/tfuhrady.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexportdialog.h"
#include "services/settings.h"
#include "report/export/trppdfexport.h"
#include "report/export/trppdfexportdialog.h"
#include "report/export/trppdfprintdocument.h"
#include "report/model/trpresources.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trpprintdialog.h"
#include "report/preview/trppreviewform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QToolButton>

namespace bralvo::test {
namespace {

using report::testing::expectQpdfClean;
using report::testing::pdftotext;

class EndToEnd : public PrintServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        s_server->clearCaptured();
        // The rest of the program's start-up for printing (app/start/main.cpp).
        report::installReportWindows();
        report::installPreviewWindow();
        report::installPrintDialog();
        report::installDMPExportDialog();
        report::installPrintDocument();
        BillDocumentsFixture::SetUp();
        // The report windows in the shipped Slovak texts, as start-up loads them.
        report::GetResources().LoadFromFile(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.flng"));
        report::TrpPDFExport::SetOpener([this](const QString &file) { m_opened << file; });
        report::TrpPDFExportDialog::SetRunner([](report::TrpPDFExportDialog &d) {
            d.OpenCB->setChecked(false);
            return int(QDialog::Accepted);
        });
        m_shots = qEnvironmentVariable("BRALVO_SCREENSHOT_DIR");
    }
    void TearDown() override
    {
        report::TrpPDFExportDialog::SetRunner(nullptr);
        report::TrpPDFExport::SetOpener(nullptr);
        report::GetResources().LoadEnglish();
        BillDocumentsFixture::TearDown();
    }

    // Waits until the preview's report is prepared.
    static void waitForPages(report::TrpPreviewForm &form)
    {
        for (int i = 0; i < 400; ++i) {
            report::TrpReport *r = form.Report();
            if (r->PreparedPages()->GetCount() > 0 && !r->Engine()->IsRunning())
                break;
            QTest::qWait(25);
        }
        QTest::qWait(300);  // the first page drawn
    }
    // The window grown to show a whole page width at 100 %.
    void screenshot(QWidget &window, const QString &name)
    {
        if (m_shots.isEmpty())
            return;
        window.resize(1000, 900);
        QTest::qWait(400);
        EXPECT_TRUE(window.grab().save(QDir(m_shots).filePath(name))) << name.toStdString();
    }
    // Exports the shown preview through its PDF button, then prints it on
    // the "Capture" queue through the print dialog.
    void exportAndPrint(report::TrpPreviewForm &form, const QString &pdf)
    {
        ASSERT_TRUE(form.PdfB->isVisible());
        m_boxes.answerSaveFile(pdf);
        form.PdfB->click();
        onModal("TrpPrintDialog", [](QWidget &w) {
            auto &d = static_cast<report::TrpPrintDialog &>(w);
            d.PrintersCB->setCurrentIndex(d.PrintersCB->findText("Capture"));
            d.PrintersCBClick();
            d.OkB->click();
        });
        form.PrintB->click();
    }

    QTemporaryDir m_dir;
    QStringList m_opened;
    QString m_shots;
};

TEST_F(EndToEnd, NewBillSavedAndPrintedThroughThePreviewToPdfAndCups)
{
    app::TfZoznamFaktur &list = openList();
    const QString pdf = QDir(m_dir.path()).filePath("new-bill.pdf");
    QString due, number;
    bool previewShown = false;
    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        const QString customer = QString::fromUtf8(kCustomer) + " - 44556677";
        bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(customer));
        bill.cbOdberatelClick();
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &pick = picker();
            pick.cbPolozka->setCurrentIndex(pick.cbPolozka->findText(QString::fromUtf8("Dlažba kamenná")));
            pick.cbPolozkaClick();
            pick.ePocet->setText("2");
            pick.bitAddItemClick();
        });
        bill.bitAddItemClick();
        due = bill.lblSumaKUhrade->text();
        number = bill.eCisloFaktury->text();
        onModal("TrpPreviewForm", [&](QWidget &w) {
            auto &form = static_cast<report::TrpPreviewForm &>(w);
            previewShown = true;
            waitForPages(form);
            screenshot(form, "bill-preview.png");
            exportAndPrint(form, pdf);
            form.close();
        });
        QTest::keyClick(&bill, Qt::Key_F12);
    });
    list.bitPridatFakturuClick();
    ASSERT_TRUE(previewShown);
    EXPECT_EQ(due, "110,00 Sk");
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury WHERE cislo = '" + number + "'"), "1");
    EXPECT_EQ(value("SELECT datum_vystavenia FROM faktury WHERE cislo = '" + number + "'"),
              QDate::currentDate().toString("yyyy-MM-dd"));

    expectQpdfClean(pdf);
    EXPECT_TRUE(m_opened.isEmpty());  // the dialog's "open" was unticked
    const QString text = pdftotext(pdf);
    for (const QString &expected : {QString::fromUtf8("FAKTÚRA"), number, QString::fromUtf8(kCustomer),
                                    QString::fromUtf8("Dlažba kamenná"), due,
                                    QDate::currentDate().toString("dd.MM.yyyy")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    const QList<CapturedJob> jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].bytes.startsWith("%PDF"));
    // Jobs and files are called by the document's kind, never by where
    // the layout is kept.
    EXPECT_EQ(jobs[0].title, QString::fromUtf8("Faktúra"));
    EXPECT_TRUE(report::testing::pdfinfo(pdf).contains(QString::fromUtf8("Faktúra"))) << report::testing::pdfinfo(pdf).toStdString();
    const QString printed = QDir(m_dir.path()).filePath("printed.pdf");
    QFile out(printed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jobs[0].bytes);
    out.close();
    // Printed pages carry their glyphs as drawings, not text: the job is
    // judged as a document of one A4 page.
    expectQpdfClean(printed);
    const QString info = report::testing::pdfinfo(printed).simplified();
    EXPECT_TRUE(info.contains("Pages: 1")) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    EXPECT_EQ(jobs[0].copies, 1);
    EXPECT_TRUE(jobs[0].options.contains("media=iso_a4_210x297mm")) << jobs[0].options.toStdString();
}

TEST_F(EndToEnd, DotMatrixBillPrintedThroughThePreviewAsARawJob)
{
    addFixtureBill(3);
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    bool shown = false;
    onModal("TrpPreviewForm", [&](QWidget &w) {
        auto &form = static_cast<report::TrpPreviewForm &>(w);
        shown = true;
        waitForPages(form);
        onModal("TrpDMPExportDialog", [](QWidget &w) {
            auto &d = static_cast<report::TrpDMPExportDialog &>(w);
            d.PrinterCB->setCurrentIndex(d.PrinterCB->findText("Capture"));
            report::rpPrinters().SetPrinterIndex(report::rpPrinters().IndexOf("Capture"));
            d.EscCB->setCurrentIndex(1);  // an Epson printer
            d.OK->click();
        });
        form.PrintB->click();
        form.close();
    });
    printFromEditor(m_savedShower);
    ASSERT_TRUE(shown);
    const QList<CapturedJob> jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QByteArray &bytes = jobs[0].bytes;
    EXPECT_EQ(jobs[0].title, QString::fromUtf8("Faktúra"));
    EXPECT_TRUE(bytes.startsWith("\x1b@")) << bytes.left(20).toHex().toStdString();
    EXPECT_EQ(bytes.count('\f'), 1);
    QStringDecoder cp852("IBM852");
    const QString text = cp852(bytes);
    EXPECT_TRUE(text.contains(QString::fromUtf8(kCustomer))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("669,50 Sk")));
}

TEST_F(EndToEnd, ReceiptPreviewOfAPayment)
{
    addFixtureBill(3);
    sql("INSERT INTO uhrady (datum, bankovy_prevod, hotovost, suma_domaca, suma_zahranicna, kurz, interna_poznamka, "
        "id_faktura) VALUES ('2009-03-10', 0, 1, 669.5, 0, 1, '', " + fixtureBillId() + ")");
    app::TfUhrady *payments = app::PaymentsWindowOf(*m_main);
    ASSERT_NE(payments, nullptr);
    QString words;
    bool shown = false;
    onModal("TrpPreviewForm", [&](QWidget &w) {
        auto &form = static_cast<report::TrpPreviewForm &>(w);
        shown = true;
        waitForPages(form);
        screenshot(form, "receipt-preview.png");
        const QString pdf = QDir(m_dir.path()).filePath("receipt.pdf");
        m_boxes.answerSaveFile(pdf);
        form.PdfB->click();
        words = pdftotext(pdf);
        onModal("TrpPrintDialog", [](QWidget &w) {
            auto &d = static_cast<report::TrpPrintDialog &>(w);
            d.PrintersCB->setCurrentIndex(d.PrintersCB->findText("Capture"));
            d.PrintersCBClick();
            d.OkB->click();
        });
        form.PrintB->click();
        form.close();
    });
    onModal("fUhrady", [&](QWidget &) {
        payments->sgUhrady->setCurrentRowIndex(1);
        payments->bitTlacitUhradu->click();
        payments->close();
    });
    payments->OpenForBill(fixtureBillId(), QString::fromLatin1(kNumber));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(words.contains(QString::fromUtf8("Príjmový doklad"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QString::fromUtf8("šesťstošesťdesiatdeväť 50/100"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QString::fromUtf8(kCustomer)));
    const QList<CapturedJob> jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].title, QString::fromUtf8("Príjmový doklad"));
}

// A receipt of a bill issued with a firm IČO of 53 characters, or by a
// user of a name of 62, taken the user's way: Správa faktúr, the bill,
// F4, the payment, "Vytlačiť príjmový doklad". The bill keeps that firm
// and user, so the receipt is not refused: the question names the text
// and what prints of it (up to the last whole word), and Yes shows the
// preview, whose PDF has the text up to that word and not the word
// after. A firm whose IČO fits prints its receipt with no question.
TEST_F(EndToEnd, AReceiptPrintsTheTextsItsBillKeepsCutAfterTheQuestion)
{
    const QString ids = QString::fromUtf8("36 482 951, Obchodný register OS Trenčín, vl. 1234/R.");
    const QString user = QString::fromUtf8("Alžbeta Kováčiková-Ďurčová, konateľka a riaditeľka spoločnosti");
    const struct {
        QString sql, field, printed;  // printed: where no question comes
        int told, length;
    } cases[] = {
        {"UPDATE firma SET ico = '" + ids + "' WHERE id = 1", QString::fromUtf8("\"IČO\" (firma"), QString(),
         45, 53},
        {"UPDATE uzivatelia SET uzivatel = '" + user + "' WHERE id = 1", QString::fromUtf8("\"Meno\" (užívateľ"),
         QString(), -1, 62},
        {"UPDATE firma SET ico = '36 482 951' WHERE id = 1", QString(), QStringLiteral("36 482 951"), 0, 0},
    };
    addFixtureBill(3);
    sql("UPDATE faktury SET datum_vystavenia = '" + m_year + "-03-05' WHERE id = " + fixtureBillId());
    sql("INSERT INTO uhrady (datum, bankovy_prevod, hotovost, suma_domaca, suma_zahranicna, kurz, interna_poznamka, "
        "id_faktura) VALUES ('2009-03-10', 0, 1, 669.5, 0, 1, '', " + fixtureBillId() + ")");
    const QString savedUser = value("SELECT uzivatel FROM uzivatelia WHERE id = 1");
    app::TfZoznamFaktur &list = openList();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        sql(c.sql);
        const qsizetype before = shownTexts().size();
        if (!c.field.isEmpty())
            m_boxes.answerBox(platform::kIdYes);
        const QString pdf = QDir(m_dir.path()).filePath("kept-receipt.pdf");
        QFile::remove(pdf);
        QString words;
        onModal("TrpPreviewForm", [&](QWidget &w) {
            auto &form = static_cast<report::TrpPreviewForm &>(w);
            waitForPages(form);
            m_boxes.answerSaveFile(pdf);
            form.PdfB->click();
            words = pdftotext(pdf).simplified();
            form.close();
        });
        QApplication::setActiveWindow(&list);  // back from the last modal window
        const int row = rowOf(list, QString::fromLatin1(kNumber));
        ASSERT_GE(row, 1);
        list.sgFaktury->setCurrentRowIndex(row);
        list.sgFaktury->setFocus();
        onModal("fUhrady", [&](QWidget &w) {
            auto &payments = static_cast<app::TfUhrady &>(w);
            payments.sgUhrady->setCurrentRowIndex(1);
            QTest::mouseClick(payments.bitTlacitUhradu, Qt::LeftButton);
            payments.close();
        });
        QTest::keyClick(list.sgFaktury, Qt::Key_F4);
        ASSERT_FALSE(words.isEmpty()) << "no preview";
        if (c.field.isEmpty()) {
            EXPECT_EQ(shownTexts().size(), before) << shownTexts().join('\n').toStdString();
            EXPECT_TRUE(words.contains(c.printed)) << words.toStdString();
            continue;
        }
        ASSERT_EQ(shownTexts().size(), before + 1);
        const QString question = shownTexts().last();
        const QRegularExpression told(QRegularExpression::escape(QString::fromUtf8(" v poli ") + c.field)
                                      + QString::fromUtf8(", ponecháva si ho faktúra\\): vytlačí sa najviac (\\d+) z "
                                                          "jeho %1 znakov")
                                            .arg(c.length));
        const QRegularExpressionMatch match = told.match(question);
        ASSERT_TRUE(match.hasMatch()) << question.toStdString();
        const int n = match.captured(1).toInt();
        if (c.told >= 0) {
            EXPECT_EQ(n, c.told);
        }
        const QString whole = c.length == 53 ? ids : user;
        ASSERT_TRUE(n > 0 && n < whole.size() && whole.at(n).isSpace()) << n;
        EXPECT_TRUE(words.contains(whole.left(n))) << words.toStdString();
        const QString next = whole.mid(n).simplified().section(QLatin1Char(' '), 0, 0);
        EXPECT_FALSE(words.contains(whole.left(n) + QLatin1Char(' ') + next)) << words.toStdString();
        sql("UPDATE uzivatelia SET uzivatel = '" + savedUser + "' WHERE id = 1");
    }
}

} // namespace
} // namespace bralvo::test
