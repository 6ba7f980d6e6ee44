// A bill above a million under the desktop locale the test process was
// started with (CTest runs this binary under sk_SK, cs_CZ, en_US, de_DE
// and C): made in the editor with two VAT rates, saved, reopened, paid in
// part through the payments window and printed to PDF, with the same
// amounts at every step. The test never sets the number marks itself.
#include "tests/app/billdocumentsfixture.h"
#include "tests/report/export/pdftools.h"

#include "app/bills/tfuhrady.h"
#include "services/settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

namespace bralvo::test {
namespace {

using report::testing::pdftotext;

const QString kCustomerEntry = "O'Neil s.r.o. - 12345678";

class BillUnderLocale : public ExportedPdfFixture {
protected:
    // The editor's summary labels as one text.
    static QString summary(app::TfFaktura &bill)
    {
        return QStringList{bill.lblSuma1Left->text(), bill.lblSuma2Right->text(), bill.lblSumaCelkom->text(),
                           bill.lblSumaKUhrade->text()}
            .join('|');
    }
    void addOneOffLine(app::TfFaktura &bill, const QString &name, const QString &price, const QString &rate)
    {
        onModal("fSimplePolozka", [&](QWidget &) {
            app::TfSimplePolozka &line = simpleLine();
            line.eNazov->setText(name);
            line.eMJ->setText("ks");
            line.ePocet->setText("1");
            line.eCena->setText(price);
            line.eDPH->setText(rate);
            line.bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
    }
    static QString stored(const char *column)
    {
        return value(QString("SELECT printf('%.2f', %1) FROM faktury WHERE typ = 1").arg(column));
    }
};

// The desktop's locale really is in force: Qt put the environment's
// locale into the C library, so a missing glibc locale fails here.
TEST_F(BillUnderLocale, ProcessRunsUnderTheDesktopLocale)
{
    const QByteArray wanted = qgetenv("LC_ALL").isEmpty() ? qgetenv("LANG") : qgetenv("LC_ALL");
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(numeric, nullptr);
    if (wanted.isEmpty() || wanted == "C" || wanted == "POSIX")
        EXPECT_STREQ(numeric, "C");
    else
        EXPECT_EQ(QByteArray(numeric), wanted) << "locale not generated? run setup.sh";
}

TEST_F(BillUnderLocale, MillionBillSavedReopenedPaidAndPrintedWithTheSameAmounts)
{
    services::WriteSetting("Faktura", "RoundBralvo", "0,01");
    app::TfZoznamFaktur &list = openList();
    QString filled;
    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomerEntry));
        bill.cbOdberatelClick();
        // Typed as users type: grouped with a blank, and with either mark.
        addOneOffLine(bill, "Stroj", "1 000 000,00", "19");
        addOneOffLine(bill, QString::fromUtf8("Montáž"), "40516.29", "10");
        filled = summary(bill);
        EXPECT_TRUE(bill.bitSaveClick(true)) << shownTexts().join('\n').toStdString();
    });
    list.bitPridatFakturuClick();
    EXPECT_EQ(filled, QString::fromUtf8("základ pre 10%\rDPH 10%\rzáklad pre 19%\rDPH 19%|"
                                        "40 516,29 Sk\r4 051,60 Sk\r1 000 000,00 Sk\r190 000,00 Sk|"
                                        "1 234 567,89 Sk|1 234 567,89 Sk"));
    EXPECT_TRUE(m_boxes.boxes().empty()) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(stored("suma_celkom"), "1234567.89");
    EXPECT_EQ(stored("suma_kuhrade"), "1234567.89");
    EXPECT_EQ(value("SELECT printf('%.2f', SUM(cena)) FROM sp_polozky"), "1040516.29");

    QString reopened;
    onModal("fFaktura", [&](QWidget &) {
        reopened = summary(editor());
        editor().reject();
    });
    list.sgFakturyDblClick();
    EXPECT_EQ(reopened, filled);

    // A payment of 1 000,00 through the payments window.
    const QString id = value("SELECT id FROM faktury WHERE typ = 1");
    const QString number = value("SELECT cislo FROM faktury WHERE typ = 1");
    app::TfUhrady *payments = app::PaymentsWindowOf(*m_main);
    ASSERT_NE(payments, nullptr);
    QString rest, listed;
    onModal("fUhrady", [&](QWidget &) {
        payments->eSumaDomaca->setText("1 000,00");
        payments->bitAddUhradu->click();
        rest = payments->lblZostavaUhradit->text();
        listed = payments->sgUhrady->cell(1, 1);
        payments->close();
    });
    payments->OpenForBill(id, number);
    EXPECT_EQ(listed, "1 000,00 Sk");
    EXPECT_EQ(rest, "1 233 567,89 Sk");
    EXPECT_EQ(value("SELECT printf('%.2f', suma_domaca) FROM uhrady WHERE id_faktura = " + id), "1000.00");
    EXPECT_EQ(value("SELECT uhradena FROM faktury WHERE id = " + id), "0");
    EXPECT_TRUE(m_boxes.boxes().empty()) << shownTexts().join('\n').toStdString();

    // Printed from the reopened bill: the PDF carries the same amounts.
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("bill.pdf");
    QString due;
    app::reportShower() = [&](report::TrpReport &r) {
        prepare(r);
        exportPdf(r, pdf);
    };
    app::TfFaktura &bill = editor();
    ASSERT_TRUE(bill.PrepareStoredBill(number, m_year, false));
    onModal("fFaktura", [&](QWidget &) {
        due = bill.lblSumaKUhrade->text();
        QApplication::setActiveWindow(&bill);
        QTest::keyClick(&bill, Qt::Key_F11);
        bill.reject();
    });
    bill.ShowBill();
    EXPECT_EQ(due, "1 234 567,89 Sk");
    const QString text = pdftotext(pdf);
    for (const char *amount : {"1 234 567,89", "1 000 000,00", "190 000,00", "40 516,29", "4 051,60"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(amount))) << amount << "\n" << text.toStdString();
}

} // namespace
} // namespace bralvo::test
