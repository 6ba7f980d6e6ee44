// A book from before bill numbers were kept unique may hold two live bills
// of one number and year. Whatever the user does with the second of them,
// from the bill list or in the editor it opens, happens to that bill: it
// is the one shown, saved, printed, marked free, offered its deductions
// again, and the first bill is never touched. Each action runs on a fresh
// book of its own.
#include "tests/app/billdocumentsfixture.h"
#include "tests/report/export/pdftools.h"

#include "app/bills/tfuhrady.h"
#include "services/uitexts.h"

#include <QDateEdit>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace bralvo::test {
namespace {

const QString kSecondCustomer = QString::fromUtf8("Pekáreň Ďurčo s.r.o. - 44556677");

class DuplicateBillNumbers;

struct Action {
    const char *name;
    void (*run)(DuplicateBillNumbers &);
};
void PrintTo(const Action &action, std::ostream *os)
{
    *os << action.name;
}

class DuplicateBillNumbers : public ExportedPdfFixture, public testing::WithParamInterface<Action> {
protected:
    // Two live bills B1 of 2009: id 41 of O'Neil (4 x Stolička buková,
    // paid 10, deducting advance 43) and id 42 of Pekáreň Ďurčo (2 x
    // Dlažba kamenná, paid 20, deducting advance 45). Two live advance
    // bills Z1: 43 (deducted on 41) and 44 (free); and Z2, 45.
    void SetUp() override
    {
        ExportedPdfFixture::SetUp();
        addStoredBill(41, "B1", 1, 1, "2009-03-05", 170);
        addStoredBill(42, "B1", 1, 50, "2009-03-06", 100);
        addStoredBill(43, "Z1", 2, 1, "2009-02-01", 100);
        addStoredBill(44, "Z1", 2, 50, "2009-02-02", 50);
        addStoredBill(45, "Z2", 2, 50, "2009-02-03", 30);
        addLine(41, 61, 42.5, 4);
        addLine(42, 60, 50, 2);
        addLine(43, 62, 100, 1);
        addLine(44, 62, 50, 1);
        addLine(45, 62, 30, 1);
        sql("INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (41, 43), (42, 45)");
        sql("INSERT INTO uhrady (id_faktura, suma_domaca, datum) VALUES (41, 10, '2009-03-20'), (42, 20, '2009-03-21')");
    }

    static void addStoredBill(int id, const char *number, int type, int customer, const char *issued, double due)
    {
        sql(QString("INSERT INTO faktury (ID, cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, id_odberatel, "
                    "jazyk, fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                    "domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, kurz_cudzia, zaokruhlovanie, "
                    "suma_celkom, suma_kuhrade, suma1_left, suma2_right, interna_poznamka, typ, uhradena, existuje) "
                    "VALUES (%1, '%2', '%1', '%3', '%3', 1, %4, '', 0, 0, 0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, "
                    "%5, %5, '', '', '', %6, 0, 1)")
                .arg(id)
                .arg(QString::fromLatin1(number), QString::fromLatin1(issued))
                .arg(customer)
                .arg(due)
                .arg(type));
    }
    static void addLine(int bill, int item, double price, int quantity)
    {
        sql(QString("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
                    "VALUES (%1, %2, %3, %4, 0, 0)").arg(bill).arg(item).arg(price).arg(quantity));
    }

    // The bill list of 2009, ordinary or advance bills.
    app::TfZoznamFaktur &listOf2009(bool advance)
    {
        app::TfZoznamFaktur &list = openList();
        list.eRok->setValue(2009);
        if (advance)
            list.rbZoznamZalohovychFaktur->click();
        return list;
    }
    // The list row of the bill with that id; -1 when none.
    static int rowOfId(app::TfZoznamFaktur &list, const QString &id)
    {
        platform::StringGrid &grid = *list.sgFaktury;
        for (int row = 1; row < grid.rowCount() - 1; ++row)
            if (grid.cell(grid.columnCount() - 1, row) == id)
                return row;
        return -1;
    }
    // The row of that bill chosen and Enter pressed on it, as the user
    // opens a bill; work runs while the editor shows it.
    void openWithEnter(app::TfZoznamFaktur &list, const QString &id, const std::function<void(app::TfFaktura &)> &work)
    {
        platform::StringGrid &grid = *list.sgFaktury;
        const int row = rowOfId(list, id);
        ASSERT_GT(row, 0) << id.toStdString();
        grid.setCurrentRowIndex(row);
        grid.setFocus();
        bool shown = false;
        onModal("fFaktura", [&](QWidget &) {
            shown = true;
            app::TfFaktura &bill = editor();
            QApplication::setActiveWindow(&bill);
            workOnShownBill(bill, work);
        });
        QTest::keyClick(&grid, Qt::Key_Return);
        ASSERT_TRUE(shown) << shownTexts().join('\n').toStdString();
    }

    static QStringList items(const QListWidget &list)
    {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts << list.item(row)->text();
        return texts;
    }
    // The background the list paints an unselected row's first cell with.
    static QColor rowBackground(app::TfZoznamFaktur &list, int row)
    {
        QImage image(40, 17, QImage::Format_RGB32);
        image.fill(Qt::green);
        QPainter painter(&image);
        EXPECT_TRUE(list.sgFaktury->cellPainter()(painter, image.rect(), 0, row, false));
        painter.end();
        return image.pixelColor(2, 2);
    }
    // The first bill as it was stored: its row, line, payment and
    // deduction.
    static void expectFirstBillUntouched()
    {
        EXPECT_EQ(value("SELECT cislo || '|' || id_odberatel || '|' || typ || '|' || interna_poznamka FROM faktury "
                        "WHERE id = 41"),
                  "B1|1|1|");
        EXPECT_EQ(value("SELECT group_concat(id_polozka || 'x' || pocet) FROM sp_polozky WHERE id_faktura = 41"), "61x4.0");
        EXPECT_EQ(value("SELECT group_concat(suma_domaca) FROM uhrady WHERE id_faktura = 41"), "10.0");
        EXPECT_EQ(value("SELECT group_concat(id_zalfaktura) FROM sp_zalfaktury WHERE id_faktura = 41"), "43");
    }

public:
    static void opens(DuplicateBillNumbers &t)
    {
        app::TfZoznamFaktur &list = t.listOf2009(false);
        t.openWithEnter(list, "42", [](app::TfFaktura &bill) {
            EXPECT_EQ(bill.eCisloFaktury->text(), "B1");
            EXPECT_EQ(bill.eDatumVystavenia->date(), QDate(2009, 3, 6));
            EXPECT_EQ(bill.cbOdberatel->currentText(), kSecondCustomer);
            EXPECT_TRUE(bill.mOdberatel->toPlainText().startsWith(QString::fromUtf8("Pekáreň Ďurčo")));
            EXPECT_EQ(bill.sgPolozky->cell(1, 1), QString::fromUtf8("Dlažba kamenná"));
            EXPECT_EQ(bill.sgPolozky->rowCount(), 3);
            EXPECT_EQ(items(*bill.lbZalohoveFaktury), QStringList{"Z2 - 30.0 Sk"});
            EXPECT_EQ(bill.loadedBillId(), "42");
        });
    }

    static void saves(DuplicateBillNumbers &t)
    {
        app::TfZoznamFaktur &list = t.listOf2009(false);
        bool saved = false;
        t.openWithEnter(list, "42", [&](app::TfFaktura &bill) {
            bill.eInternaPoznamka->setText("druhá");
            bill.markChanged();
            saved = bill.bitSaveClick(true);
        });
        ASSERT_TRUE(saved) << t.shownTexts().join('\n').toStdString();
        expectFirstBillUntouched();
        // The second bill replaced by its new version, which keeps its
        // customer, line, payment and deduction.
        EXPECT_EQ(value("SELECT COUNT(*) FROM faktury WHERE id = 42"), "0");
        const QString stored = value("SELECT id FROM faktury WHERE typ = 1 AND id <> 41");
        EXPECT_EQ(value("SELECT id_odberatel || '|' || interna_poznamka FROM faktury WHERE id = " + stored),
                  QString::fromUtf8("50|druhá"));
        EXPECT_EQ(value("SELECT group_concat(id_polozka || 'x' || pocet) FROM sp_polozky WHERE id_faktura = " + stored),
                  "60x2.0");
        EXPECT_EQ(value("SELECT group_concat(suma_domaca) FROM uhrady WHERE id_faktura = " + stored), "20.0");
        EXPECT_EQ(value("SELECT group_concat(id_zalfaktura) FROM sp_zalfaktury WHERE id_faktura = " + stored), "45");
        // The list shows the bill just saved.
        EXPECT_EQ(list.sgFaktury->cell(list.sgFaktury->columnCount() - 1, list.sgFaktury->currentRowIndex()), stored);
    }

    static void prints(DuplicateBillNumbers &t)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("second.pdf");
        app::reportShower() = [&](report::TrpReport &r) {
            prepare(r);
            exportPdf(r, pdf);
        };
        app::TfZoznamFaktur &list = t.listOf2009(false);
        t.openWithEnter(list, "42", [](app::TfFaktura &bill) { QTest::keyClick(&bill, Qt::Key_F11); });
        const QString text = report::testing::pdftotext(pdf);
        for (const char *printed : {"Pekáreň Ďurčo s.r.o.", "Štúrova 12", "Dlažba kamenná", "06.03.2009"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << "\n" << text.toStdString();
        for (const char *other : {"O'Neil", "Stolička buková", "05.03.2009"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other << "\n" << text.toStdString();
    }

    static void marksOnlyTheFreeAdvanceBill(DuplicateBillNumbers &t)
    {
        app::TfZoznamFaktur &list = t.listOf2009(true);
        const QColor free(255, 234, 234);
        EXPECT_NE(rowBackground(list, rowOfId(list, "43")), free);
        EXPECT_EQ(rowBackground(list, rowOfId(list, "44")), free);
        EXPECT_NE(rowBackground(list, rowOfId(list, "45")), free);
    }

    static void savesTheFreeAdvanceBill(DuplicateBillNumbers &t)
    {
        app::TfZoznamFaktur &list = t.listOf2009(true);
        bool saved = false;
        t.openWithEnter(list, "44", [&](app::TfFaktura &bill) {
            EXPECT_EQ(bill.cbOdberatel->currentText(), kSecondCustomer);
            bill.eInternaPoznamka->setText("voľná");
            bill.markChanged();
            saved = bill.bitSaveClick(true);
        });
        EXPECT_TRUE(saved) << t.shownTexts().join('\n').toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM faktury WHERE id = 44"), "0");
        EXPECT_EQ(value("SELECT id_odberatel || '|' || interna_poznamka FROM faktury WHERE typ = 2 AND id > 45"),
                  QString::fromUtf8("50|voľná"));
        EXPECT_EQ(value("SELECT cislo || '|' || interna_poznamka FROM faktury WHERE id = 43"), "Z1|");
        expectFirstBillUntouched();
    }

    // An advance bill taken off the opened bill is offered again; the
    // one the other bill of the number deducts is not.
    static void offersItsOwnDeductionsAgain(DuplicateBillNumbers &t)
    {
        app::TfZoznamFaktur &list = t.listOf2009(false);
        QStringList offered;
        t.openWithEnter(list, "42", [&](app::TfFaktura &bill) {
            bill.lbZalohoveFaktury->setCurrentRow(0);
            bill.bitZmazatFakturuClick();
            ASSERT_EQ(bill.lbZalohoveFaktury->count(), 0);
            t.onModal("fVyber", [&](QWidget &) {
                offered = items(*t.picker().lbZalohoveFaktury);
                t.picker().reject();
            });
            bill.bitPridatFakturuClick();
        });
        EXPECT_EQ(offered, QStringList({"Z1 - 50.0 Sk", "Z2 - 30.0 Sk"}));
    }

    // The row's bill is gone since the listing while the other of its
    // number stays: opening it and its payments say so and list anew.
    static void saysWhenTheRowsBillIsGone(DuplicateBillNumbers &t)
    {
        app::TfZoznamFaktur &list = t.listOf2009(false);
        platform::StringGrid &grid = *list.sgFaktury;
        const QString gone = services::FillPlaceholders(services::MessageText(205), {"B1"});
        const std::pair<std::function<void()>, const char *> actions[] = {
            {[&grid] { QTest::keyClick(&grid, Qt::Key_Return); }, "fFaktura"},
            {[&list] { list.bitUhradyFakturyClick(); }, "fUhrady"},
        };
        for (const auto &[act, window] : actions) {
            SCOPED_TRACE(window);
            list.bitClearZoznamClick();
            ASSERT_EQ(grid.rowCount(), 4);
            grid.setCurrentRowIndex(rowOfId(list, "42"));
            grid.setFocus();
            sql("DELETE FROM faktury WHERE id = 42");
            // A window opened for the missing bill is closed and counted.
            int opened = 0;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&opened, name = QString::fromLatin1(window)] {
                QWidget *modal = QApplication::activeModalWidget();
                if (modal && modal->isVisible() && modal->objectName() == name) {
                    ++opened;
                    static_cast<QDialog *>(modal)->reject();
                }
            });
            closer.start(5);
            t.m_boxes.answerBox(platform::kIdOk);
            const qsizetype before = t.shownTexts().size();
            act();
            closer.stop();
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(t.shownTexts().mid(before), QStringList{gone});
            EXPECT_EQ(grid.rowCount(), 3);
            addStoredBill(42, "B1", 1, 50, "2009-03-06", 100);
        }
    }
};

TEST_P(DuplicateBillNumbers, ActionOnTheSecondBillOfANumberActsOnThatBill)
{
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Actions, DuplicateBillNumbers,
                         testing::Values(Action{"Open", &DuplicateBillNumbers::opens},
                                         Action{"Save", &DuplicateBillNumbers::saves},
                                         Action{"Print", &DuplicateBillNumbers::prints},
                                         Action{"FreeAdvanceMark", &DuplicateBillNumbers::marksOnlyTheFreeAdvanceBill},
                                         Action{"SaveFreeAdvance", &DuplicateBillNumbers::savesTheFreeAdvanceBill},
                                         Action{"AdvancePicker", &DuplicateBillNumbers::offersItsOwnDeductionsAgain},
                                         Action{"RowsBillGone", &DuplicateBillNumbers::saysWhenTheRowsBillIsGone}),
                         [](const testing::TestParamInfo<Action> &info) { return std::string(info.param.name); });

} // namespace
} // namespace bralvo::test
