// What the user chose reaches paper as chosen: units typed in the items
// window ("m2", "m3") on the printed lines, and the due date the
// customer's terms give after the issue date moved.
#include "tests/app/billdocumentsfixture.h"
#include "tests/report/export/pdftools.h"

#include "app/records/tfpolozky.h"
#include "services/settings.h"

#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace bralvo::test {
namespace {

using report::testing::pdftotext;

class PrintedChoices : public BillDocumentsFixture {
protected:
    // The editor's stored bill as PDF text.
    QString printedText()
    {
        const QString pdf = QDir(m_dir.path()).filePath("bill.pdf");
        report::TrpPDFExport::SetOpener([](const QString &) {});
        printFromEditor([&](report::TrpReport &r) {
            prepare(r);
            exportPdf(r, pdf);
        });
        report::TrpPDFExport::SetOpener(nullptr);
        return pdftotext(pdf);
    }
    static void leave(QWidget &control)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&control, &out);
    }

    QTemporaryDir m_dir;
};

// "m2" typed as an item's unit was stored as "m" once the field was left.
// Both units reach the page bill (the PDF's text) and the dot-matrix bill
// (the printer's file) beside their quantities.
TEST_F(PrintedChoices, UnitsAreSavedAndPrintedAsTyped)
{
    auto *items = m_main->findChild<app::TfPolozky *>("fPolozky");
    ASSERT_NE(items, nullptr);
    items->FillItemList();
    for (const char *name : {"Piesok", "Štrk"}) {
        const QString unit = QString::fromUtf8(name) == "Piesok" ? "m2" : "m3";
        items->bitClearValuesClick();
        items->eNazov->setText(QString::fromUtf8(name));
        items->eDPH->setText("10");
        items->eCena->setText("30");
        QTest::keyClicks(items->eMernaJednotka, unit);
        leave(*items->eMernaJednotka);
        EXPECT_EQ(items->eMernaJednotka->text(), unit);
        m_boxes.answerBox(platform::kIdOk);
        items->bitAddItem->click();
        EXPECT_EQ(value(QString::fromUtf8("SELECT merna_jednotka FROM polozky WHERE nazov = '%1'").arg(
                      QString::fromUtf8(name))),
                  unit);
    }
    const QList<QListWidgetItem *> listed = items->lbPolozky->findItems(QString::fromUtf8("Štrk"), Qt::MatchExactly);
    ASSERT_EQ(listed.size(), 1);
    items->lbPolozky->setCurrentItem(listed[0]);
    items->lbPolozkyClick();
    EXPECT_EQ(items->eMernaJednotka->text(), "m3");

    const QString line = QString::fromUtf8("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, "
                                           "zaratat_dph) SELECT 40, id, 30, %1, 0, 0 FROM polozky WHERE nazov = '%2'");
    addFixtureBill(1, {line.arg("3", "Piesok"), line.arg("4", QString::fromUtf8("Štrk"))});
    const QString page = printedText();
    const QString cells = dotMatrixText(dotMatrixJobIn(QDir(m_dir.path()).filePath("bill.prn")));
    for (const auto &[what, text] : {std::pair{"page bill", page}, std::pair{"dot-matrix bill", cells}}) {
        SCOPED_TRACE(what);
        for (const char *quantity : {"3,00 m2", "4,00 m3"})
            EXPECT_TRUE(text.contains(QRegularExpression(QString(quantity).replace(' ', "\\s+") + "\\b")))
                << quantity << "\n" << text.toStdString();
    }
}

// With a customer of 30 days' terms, moving the issue date set the due
// date by the general setting, and that date was printed.
TEST_F(PrintedChoices, DueDateOfTheCustomersTermsIsPrinted)
{
    services::WriteSetting("Faktura", "Splatnost", "14");
    sql("UPDATE odberatelia SET dni_splatnosti = 30 WHERE id = 50");
    addFixtureBill(1);
    app::TfFaktura &bill = editor();
    ASSERT_TRUE(bill.PrepareStoredBill(QString::fromLatin1(kNumber), "2009", false));
    QDate due;
    onModal("fFaktura", [&](QWidget &) {
        bill.eDatumVystavenia->setDate(QDate(2009, 3, 10));
        due = bill.eDatumSplatnosti->date();
        if (!bill.bitSaveClick(false))
            bill.reject();
    });
    bill.ShowBill();
    EXPECT_EQ(due, QDate(2009, 4, 9));
    EXPECT_EQ(value("SELECT datum_splatnosti FROM faktury WHERE cislo = 'FA0900001'"), "2009-04-09");
    const QString text = printedText();
    EXPECT_TRUE(text.contains("10.03.2009")) << text.toStdString();
    EXPECT_TRUE(text.contains("09.04.2009")) << text.toStdString();
    EXPECT_FALSE(text.contains("24.03.2009")) << text.toStdString();
}

} // namespace
} // namespace bralvo::test
