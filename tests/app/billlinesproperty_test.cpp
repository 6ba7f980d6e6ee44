// A long random walk through the bill windows: stored bills of this and
// last year opened in any order, new bills and advance bills made (some
// dated last year), advance bills taken over, removed and taken over
// again, the currency changed, lines added, edited and deleted, the
// picker and the one-off window discarded, bills closed, saved, or saved
// and printed with F12 from a rate field. Every opening must show exactly what
// a fresh editor shows for that bill alone (grid, summary, printed
// values), and saving a bill unchanged (or after typing only an internal
// note) must leave the bill tables of the database file as they were, ids
// and that note aside.
#include "tests/app/billfilerows.h"
#include "tests/app/billsfixture.h"

#include "app/bills/billlinecells.h"
#include "app/bills/billtotals.h"
#include "db/billstate.h"
#include "db/database.h"
#include "platform/messageboxseam.h"
#include "platform/variant.h"

#include <QDateEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <random>

namespace bralvo::test {
namespace {

// Fixing the seed of m_random makes every pick and chance, and so the whole walk, repeat from run
// to run; fail() prints it beside the step so a failing walk can be replayed.
constexpr unsigned kSeed = 20260311;
// The walk ends once m_step reaches this count. work() also stops editing at this bound, so the
// final check m_step >= kSteps holds whenever no failure cut the walk short.
constexpr int kSteps = 300;

// stepNewBill selects this customer with findText; if it were not listed, currentIndex would stay
// below 0 and saveOrClose would never save that bill.
const QString kCustomer = "O'Neil s.r.o. - 12345678";
// Names looked up in the picker with findText. catalogueRows matches grid column 1 against them,
// so only lines carrying one of these names count as editable.
const char *const kCatalogue[] = {"Stôl", "Dlažba", "Skrutka", "Rúra"};
const char *const kOneOffNames[] = {"Práca", "Doprava", "Montáž"};
const char *const kVatRates[] = {"19", "10", "20", "0"};
// Typed as the fields take them, with decimal commas. Three-decimal values such as 1,125 and 0,333
// have more decimals than the grid's two, so shown and stored values differ.
const char *const kQuantities[] = {"1", "2", "3,5", "1,125", "10", "0,333"};
// "0" appears twice, so a uniform pick over these four gives no discount half the time.
const char *const kDiscounts[] = {"0", "0", "5", "12,5"};
// "1 250" carries a space as thousands separator, as CellTextNumber reads grid texts.
const char *const kPrices[] = {"100", "12,34", "0,99", "1 250", "33,333"};

// What a printed bill answers for its lines and totals.
class CapturingPrinter : public app::BillPrinter {
public:
    // Only a reference to the caller's list is held. The fixture passes its own m_printed, which
    // lives as long as the test.
    explicit CapturingPrinter(QStringList &values) : m_values(values) {}
    // Each print replaces the list: it is cleared first, so only the last printout remains, and
    // the sentinel set by viewOf is gone once a print arrives.
    void printBill(const app::BillPrintout &bill) override
    {
        m_values.clear();
        static const char *const kLineNames[] = {"s_pc", "s_kod", "s_nazov", "s_mnozstvo", "s_zlava",
                                                 "s_cenazajedn", "s_dph", "s_cenacelkom"};
        static const char *const kTotalNames[] = {"suma1_left", "suma2_right", "suma_celkom", "suma_kuhrade",
                                                  "kurz", "udb_kurz", "suma_kuhrade2"};
        // Line records come in order, eight name=value entries each. Then the seven totals follow,
        // all read with record 0.
        for (int rec = 0; rec < bill.lineCount; ++rec)
            for (const char *name : kLineNames)
                m_values << answer(bill, rec, name);
        for (const char *name : kTotalNames)
            m_values << answer(bill, 0, name);
    }
    void printBillList(const app::BillListPrintout &) override {}

private:
    // An unanswered name prints as "name=?" rather than being left out, so a field the printout
    // stops answering still changes the compared text.
    static QString answer(const app::BillPrintout &bill, int rec, const char *name)
    {
        platform::Variant value;
        const bool answered = app::BillPrintValue(bill.data, rec, QString::fromLatin1(name), value);
        return QString::fromLatin1(name) + "=" + (answered ? value.toString() : QStringLiteral("?"));
    }
    QStringList &m_values;
};

// A stored bill is known by number, type and year of issue, because one number can recur in two
// years. advance matches typ 2 in storedBills.
struct BillRef {
    QString number;
    bool advance = false;
    QString year;
};

class BillLinesProperty : public BillsFixture {
protected:
    void SetUp() override
    {
        // Base setup runs first. The extra catalogue items differ in unit, VAT rate and per-unit
        // count; one is priced per 100 units.
        BillsFixture::SetUp();
        sql(QString::fromUtf8("INSERT INTO polozky (kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) VALUES "
                              "('D1', 'Dlažba', 'm2', 10, 12.5, 1, 1), ('S2', 'Skrutka', 'ks', 20, 250, 100, 1), "
                              "('R1', 'Rúra', 'm', 0, 42.5, 1, 1)"));
        // From here on, every print from any editor, fresh or opened, lands in m_printed.
        app::setBillPrinter(std::make_unique<CapturingPrinter>(m_printed));
    }

    // Uniform over 0 to count - 1, so count must be at least 1. deleteLine and
    // removeAndReAddDeduction check their counts before calling it.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    // True for 0 to percent - 1 of the 100 equally likely values; chance(35), for example, holds
    // for 35 of them.
    bool chance(int percent) { return pick(100) < percent; }
    // The array is taken by reference so N is deduced. Entries convert from UTF-8 because several
    // names hold non-ASCII letters.
    template <typename T, std::size_t N>
    QString any(T (&items)[N]) { return QString::fromUtf8(items[pick(int(N))]); }

    // Each action is tagged with the step it happened in, which fail() then shows.
    void note(const QString &action) { m_trace << QString::number(m_step) + ": " + action; }
    // The first failure, with the step, the seed and the last actions.
    void fail(const QString &what)
    {
        // Only the first failure is kept, so the report points at the earliest divergence and not
        // at its knock-on effects. The last twelve actions are appended to it.
        if (m_failure.isEmpty())
            m_failure = "step " + QString::number(m_step) + " (seed " + QString::number(kSeed) + "): " + what
                + "\n--- last actions\n" + m_trace.mid(m_trace.size() - 12).join('\n');
    }

    // The grid's texts and the summary labels.
    static QString screenOf(app::TfFaktura &bill)
    {
        // Cells are joined by tabs and rows by newlines, then the five summary labels follow.
        // Comparing two such strings thus compares every cell and label.
        QStringList rows;
        for (int row = 0; row < bill.sgPolozky->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < bill.sgPolozky->columnCount(); ++col)
                cells << bill.sgPolozky->cell(col, row);
            rows << cells.join('\t');
        }
        // The first two are cast so the braced list has one element type, QLabel*.
        for (QLabel *label : {static_cast<QLabel *>(bill.lblSuma1Left), static_cast<QLabel *>(bill.lblSuma2Right),
                              bill.lblSumaCelkom, bill.lblSumaKUhrade, bill.lblSecondaryKUhrade})
            rows << label->text();
        return rows.join('\n');
    }
    // The screen and, for a stored bill, its printed values.
    QString viewOf(app::TfFaktura &bill, bool stored)
    {
        // Opening a stored bill is also printed, so its printed values join the comparison and
        // must match a fresh editor's as well.
        QString view = screenOf(bill);
        if (stored) {
            // The sentinel stays in the view if the print never reaches the printer, so no earlier
            // bill's values can pass for this one's.
            m_printed = QStringList{"not printed"};
            bill.bitPrintClick();
            view += "\n--- printed\n" + m_printed.join('\n');
        }
        return view;
    }
    // What a fresh editor shows for that bill alone (an empty ref: a new bill).
    QString freshView(const BillRef &ref, bool newAdvance)
    {
        // The separate editor is built on the same main window and is destroyed by the unique_ptr
        // after returning. Its own object name keeps it apart from the fFaktura editor that the
        // modal handlers look up.
        auto fresh = std::make_unique<app::TfFaktura>(*m_main);
        fresh->setObjectName("fFakturaFresh");
        // An empty number means a new bill. A stored bill that cannot be prepared yields "missing
        // <number>", which cannot equal a real view, so the comparison fails.
        if (ref.number.isEmpty())
            fresh->PrepareNewBill(newAdvance, m_year);
        else if (!fresh->PrepareStoredBill(ref.number, ref.year, ref.advance))
            return "missing " + ref.number;
        fresh->show();
        const QString view = viewOf(*fresh, !ref.number.isEmpty());
        fresh->reject();
        return view;
    }

    // The rows with every bill's internal note left out.
    static QStringList withoutNotes(QStringList rows)
    {
        // Drops the |interna_poznamka='...' field. [^']* stops at the first quote, so this only
        // covers notes without a quote in them.
        static const QRegularExpression kNote("\\|interna_poznamka='[^']*'");
        for (QString &row : rows)
            if (row.startsWith("cislo="))
                row.remove(kNote);
        // Rows follow their ids, which a save renews: two bills of one
        // number in two years may then swap places.
        rows.sort();
        return rows;
    }

    std::vector<BillRef> storedBills() const
    {
        std::vector<BillRef> bills;
        // Only existing bills are listed, ordered by the year of their issue date, then type, then
        // number, so the list is the same for a given database.
        const auto table = db::DbConnection->GetTable(
            "SELECT cislo, typ, strftime('%Y', datum_vystavenia) FROM faktury WHERE existuje = 1 ORDER BY 3, typ, cislo");
        for (table->MoveFirst(); !table->IsEof(); table->NextRow())
            bills.push_back({table->FieldAsString(0), table->FieldAsString(1) == "2", table->FieldAsString(2)});
        return bills;
    }
    static bool deducted(const QString &number, const QString &year)
    {
        // Counts links from sp_zalfaktury to an existing advance bill of this number and year. Any
        // count other than "0" means some bill deducts it, which keeps such advance bills from
        // being saved here.
        return value("SELECT COUNT(*) FROM sp_zalfaktury JOIN faktury ON faktury.id = sp_zalfaktury.id_zalfaktura "
                     "WHERE faktury.typ = 2 AND faktury.existuje = 1 AND faktury.cislo = '" + number
                     + "' AND strftime('%Y', faktury.datum_vystavenia) = '" + year + "'") != "0";
    }
    app::TfZoznamFaktur &listShowing(bool advance, const QString &year)
    {
        app::TfZoznamFaktur &list = child<app::TfZoznamFaktur>(*m_main, "fZoznamFaktur");
        // A radio button is clicked only when not yet checked, so the list's type changes only
        // when needed.
        QRadioButton *wanted = advance ? list.rbZoznamZalohovychFaktur : list.rbZoznamFaktur;
        if (!wanted->isChecked())
            wanted->click();
        // The year and the whole-year date range are set before bitClearZoznamClick runs, so it
        // runs with them in place.
        list.eRok->setValue(year.toInt());
        list.eDatumOD->setDate(QDate(year.toInt(), 1, 1));
        list.eDatumDO->setDate(QDate(year.toInt(), 12, 31));
        list.bitClearZoznamClick();
        return list;
    }
    QString lastYear() const { return QString::number(m_year.toInt() - 1); }

    // --- the edits, each one step

    void addCatalogueLine(app::TfFaktura &bill)
    {
        // Everything random is drawn before the modal opens, so the trace shows the action even if
        // the picker fails.
        const QString name = any(kCatalogue), quantity = any(kQuantities), discount = any(kDiscounts);
        const bool addVat = chance(50);
        note("catalogue line " + name + " x " + quantity + " -" + discount + "%");
        // The handler must be registered before bitAddItemClick, which opens the picker modally
        // and runs the handler inside it. cbPolozkaClick loads the chosen item before quantity and
        // discount are typed over it.
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            p.cbPolozka->setCurrentIndex(p.cbPolozka->findText(name));
            p.cbPolozkaClick();
            p.ePocet->setText(quantity);
            p.eZlava->setText(discount);
            // The flag is set on any bill. The first file's cases show it counts only on an
            // advance bill.
            p.chbAddDphToZalFakt->setChecked(addVat);
            p.bitAddItemClick();
        });
        bill.bitAddItemClick();
    }
    void addOneOffLine(app::TfFaktura &bill)
    {
        const QString name = any(kOneOffNames), vat = any(kVatRates), price = any(kPrices),
                      quantity = any(kQuantities), discount = any(kDiscounts);
        note("one-off line " + name + " " + price + " at " + vat + "% x " + quantity);
        onModal("fSimplePolozka", [&](QWidget &) {
            app::TfSimplePolozka &s = simpleLine();
            s.eNazov->setText(name);
            s.eDPH->setText(vat);
            s.eCena->setText(price);
            s.ePocet->setText(quantity);
            s.eZlava->setText(discount);
            s.bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
    }
    // Rows of lines whose item is still in the catalogue.
    static std::vector<int> catalogueRows(app::TfFaktura &bill)
    {
        std::vector<int> rows;
        // Rows 1 to rowCount - 2 skip the header and the empty input row at the bottom. A name can
        // match at most one catalogue entry, so each row is listed once.
        for (int row = 1; row < bill.sgPolozky->rowCount() - 1; ++row)
            for (const char *name : kCatalogue)
                if (bill.sgPolozky->cell(1, row) == QString::fromUtf8(name))
                    rows.push_back(row);
        return rows;
    }
    void editLine(app::TfFaktura &bill)
    {
        const std::vector<int> rows = catalogueRows(bill);
        // With no catalogue line to edit, the step adds one instead, so it still changes the bill.
        if (rows.empty())
            return addCatalogueLine(bill);
        const int row = rows[pick(int(rows.size()))];
        // An empty quantity leaves the picker's loaded value as it is.
        const QString quantity = chance(50) ? any(kQuantities) : QString();
        const bool discarded = chance(25);
        note("edit line " + QString::number(row) + " quantity " + quantity + (discarded ? " discarded" : ""));
        // The current row chooses the line that sgPolozkyDblClick opens.
        bill.sgPolozky->setCurrentRowIndex(row);
        onModal("fVyber", [&](QWidget &) {
            if (!quantity.isEmpty())
                picker().ePocet->setText(quantity);
            discarded ? picker().reject() : picker().bitAddItemClick();
        });
        // Captured before the double click, because the modal runs inside it. A discarded edit
        // must then leave this text untouched.
        const QString before = screenOf(bill);
        bill.sgPolozkyDblClick();
        if (discarded)
            expectUnchanged(bill, before);
    }
    void deleteLine(app::TfFaktura &bill)
    {
        // rowCount minus the header and the input row gives the number of lines.
        const int lines = bill.sgPolozky->rowCount() - 2;
        if (lines < 1)
            return addOneOffLine(bill);
        const int row = 1 + pick(lines);
        note("delete line " + QString::number(row));
        bill.sgPolozky->setCurrentRowIndex(row);
        // Queues Yes for the confirmation box that the delete raises.
        m_boxes.answerBox(platform::kIdYes);
        bill.bitDeleteItemClick();
    }
    void takeOverAdvanceBills(app::TfFaktura &bill)
    {
        // One or two take-overs per step.
        const int count = 1 + pick(2);
        for (int i = 0; i < count; ++i) {
            const bool withLines = chance(70);
            // Reduced modulo the offered count inside the handler, so the draw works however many
            // advance bills the picker lists.
            const int choice = pick(4);
            note(QString("take over advance bill %1 %2").arg(choice).arg(withLines ? "with lines" : "alone"));
            onModal("fVyber", [&](QWidget &) {
                app::TfVyber &p = picker();
                // Nothing is offered: the picker is rejected and nothing is taken over.
                if (p.lbZalohoveFaktury->count() == 0)
                    return p.reject();
                p.lbZalohoveFaktury->setCurrentRow(choice % p.lbZalohoveFaktury->count());
                p.chbAddItemsToBralvo->setChecked(withLines);
                // Advance bills are in Sk: a bill in another currency refuses them.
                const bool refused = bill.billMainCurrency() != "Sk";
                // Queues OK for the warning that a refused take-over raises.
                if (refused)
                    m_boxes.answerBox(platform::kIdOk);
                p.bitAddZalFaktClick();
                // After a refusal, or when nothing was added, the picker may still be open. It is
                // rejected so bitPridatFakturuClick returns.
                if (p.isVisible())
                    p.reject();
            });
            bill.bitPridatFakturuClick();
            expectLinesTakenOverOnce(bill);
        }
    }
    // A deduction removed (its lines kept or not) and taken over again.
    void removeAndReAddDeduction(app::TfFaktura &bill)
    {
        if (bill.lbZalohoveFaktury->count() == 0)
            return takeOverAdvanceBills(bill);
        const int row = pick(bill.lbZalohoveFaktury->count());
        // The item's UserRole holds the advance bill's id. That same id appears in a line's
        // takenFrom and in sp_polozky.id_faktura.
        const QString id = bill.lbZalohoveFaktury->item(row)->data(Qt::UserRole).toString();
        // The removal asks about the lines only when the bill shows some from this deduction, so
        // an answer is queued only then.
        const bool asked = linesFrom(bill, id) > 0, removeLines = chance(50);
        const bool withLines = chance(70);
        note("remove deduction " + id + (asked ? (removeLines ? " and its lines" : " keeping its lines") : QString())
             + ", take it again " + (withLines ? "with lines" : "alone"));
        bill.lbZalohoveFaktury->setCurrentRow(row);
        if (asked)
            m_boxes.answerBox(removeLines ? platform::kIdYes : platform::kIdNo);
        bill.bitZmazatFakturuClick();
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            // If the removed id is not offered again, currentItem stays elsewhere or null, and the
            // failure is reported instead of adding another bill.
            for (int i = 0; i < p.lbZalohoveFaktury->count(); ++i)
                if (p.lbZalohoveFaktury->item(i)->data(Qt::UserRole).toString() == id)
                    p.lbZalohoveFaktury->setCurrentRow(i);
            p.chbAddItemsToBralvo->setChecked(withLines);
            if (p.lbZalohoveFaktury->currentItem()
                && p.lbZalohoveFaktury->currentItem()->data(Qt::UserRole).toString() == id)
                p.bitAddZalFaktClick();
            else
                fail("a removed deduction is not offered again");
            if (p.isVisible())
                p.reject();
        });
        bill.bitPridatFakturuClick();
        expectLinesTakenOverOnce(bill);
    }
    static int linesFrom(app::TfFaktura &bill, const QString &id)
    {
        int count = 0;
        // Counts the bill's lines whose takenFrom is this id.
        for (int i = 0; i < bill.lines().count(); ++i)
            count += bill.lines().at(i).takenFrom == id ? 1 : 0;
        return count;
    }
    // A deduction's lines are on the bill at most once (the user may have
    // deleted some of them).
    void expectLinesTakenOverOnce(app::TfFaktura &bill)
    {
        for (int row = 0; row < bill.lbZalohoveFaktury->count(); ++row) {
            const QString id = bill.lbZalohoveFaktury->item(row)->data(Qt::UserRole).toString();
            // The advance bill's own line count. Showing more than that means duplicates; fewer is
            // allowed, since some may have been deleted.
            const int own = value("SELECT COUNT(*) FROM sp_polozky WHERE id_faktura = " + id).toInt();
            const int shown = linesFrom(bill, id);
            if (shown > own)
                fail(QString("deduction %1 brought %2 lines of its %3").arg(id).arg(shown).arg(own));
        }
    }
    // The bill in € alone, or back in Sk; with deductions the change is
    // refused with a warning when it would move the main currency.
    void changeCurrency(app::TfFaktura &bill)
    {
        // The step toggles the foreign-currency flag.
        const bool foreign = !bill.chbFakturovatVCudzejMene->isChecked();
        // Builds the totals input as it will be after the toggle, keeping the two-currency and
        // main-currency flags, so BillMainCurrencyOf predicts the new main currency.
        app::BillTotalsInput after;
        after.inForeignCurrency = foreign;
        after.inTwoCurrencies = bill.chbFakturovatVDvochMenach->isChecked();
        after.foreignIsMain = bill.chbJeHlavnaCudziaMena->isChecked();
        after.foreignSymbol = foreign ? QString::fromUtf8("€") : bill.cbCudziaMenaZobr->currentText();
        after.homeSymbol = "Sk";
        const QString before = bill.billMainCurrency();
        // A refusal is expected only when deductions exist and the main currency would move.
        const bool refused = bill.lbZalohoveFaktury->count() > 0 && app::BillMainCurrencyOf(after) != before;
        note(QString(foreign ? "currency €" : "currency Sk") + (refused ? " refused" : ""));
        if (foreign) {
            // Symbol, ISO code and rate are typed before the flag is set, so the bill turns
            // foreign with them already in place.
            bill.cbCudziaMenaZobr->setEditText(QString::fromUtf8("€"));
            bill.cbCudziaMenaIso->setEditText("EUR");
            bill.eKurz->setText("30,126");
        }
        if (refused)
            m_boxes.answerBox(platform::kIdOk);
        bill.chbFakturovatVCudzejMene->setChecked(foreign);
        // After a refusal, both the main currency and the checkbox must be as before.
        if (refused && (bill.billMainCurrency() != before || bill.chbFakturovatVCudzejMene->isChecked() == foreign))
            fail("a currency change against a deduction went through");
    }
    void discardPicker(app::TfFaktura &bill)
    {
        const QString name = any(kCatalogue);
        note("picker discarded with " + name);
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            p.cbPolozka->setCurrentIndex(p.cbPolozka->findText(name));
            p.cbPolozkaClick();
            p.ePocet->setText("99");
            p.reject();
        });
        const QString before = screenOf(bill);
        bill.bitAddItemClick();
        expectUnchanged(bill, before);
    }
    void discardOneOff(app::TfFaktura &bill)
    {
        note("one-off window discarded");
        onModal("fSimplePolozka", [&](QWidget &) {
            simpleLine().eNazov->setText("Zahodená");
            simpleLine().eCena->setText("777");
            simpleLine().reject();
        });
        const QString before = screenOf(bill);
        bill.bitAddSimpleItemClick();
        expectUnchanged(bill, before);
    }
    // A discarded window leaves the grid and the summary as they were.
    void expectUnchanged(app::TfFaktura &bill, const QString &before)
    {
        const QString after = screenOf(bill);
        if (after != before)
            fail("a discarded window changed the bill\n--- before\n" + before + "\n--- after\n" + after);
    }
    void randomEdit(app::TfFaktura &bill, bool advance)
    {
        // Advance bills draw from cases 0–6 only, so they never take over or remove deductions.
        // Ordinary bills draw 0–8, with 8 going to the default.
        switch (pick(advance ? 7 : 9)) {
        case 0: return addCatalogueLine(bill);
        case 1: return addOneOffLine(bill);
        case 2: return editLine(bill);
        case 3: return deleteLine(bill);
        case 4: return discardPicker(bill);
        case 5: return discardOneOff(bill);
        case 6: return changeCurrency(bill);
        case 7: return removeAndReAddDeduction(bill);
        default: return takeOverAdvanceBills(bill);
        }
    }

    // Saves when the bill can be saved, else closes it without saving.
    void saveOrClose(app::TfFaktura &bill, bool advance)
    {
        // A bill is savable with at least one line besides the header and input row and a chosen
        // customer. A stored advance bill that some bill deducts is excluded.
        const bool savable = bill.sgPolozky->rowCount() > 2 && bill.cbOdberatel->currentIndex() >= 0
            && !(advance && !db::BillIsNew
                 && deducted(bill.eCisloFaktury->text(), QString::number(bill.eDatumVystavenia->date().year())));
        // A foreign-currency bill goes through F12 in a rate field 40% of the time, instead of the
        // save button.
        if (savable && bill.chbFakturovatVCudzejMene->isChecked() && chance(40))
            return saveAndPrintFromRateField(bill);
        if (savable && chance(60)) {
            note("save");
            // bitSaveClick(true) returns false when the save is refused.
            if (!bill.bitSaveClick(true))
                fail("save refused");
            return;
        }
        note("close");
        // Queues Yes only when the bill is modified, because only then does closing ask.
        if (bill.isModified())
            m_boxes.answerBox(platform::kIdYes);
        bill.reject();
    }

    // F12 with the caret in a rate field: the typed rate is stored and
    // printed.
    void saveAndPrintFromRateField(app::TfFaktura &bill)
    {
        const char *const fields[] = {"eKurz", "eKurzDomaca", "eKurzCudzia"};
        const QString name = any(fields);
        note("F12 in " + name);
        // The window must be active and the field focused for the typed keys and F12 to reach it.
        // The wait allows up to 2000 ms.
        QApplication::setActiveWindow(&bill);
        auto &field = child<QLineEdit>(bill, name);
        field.setFocus();
        if (!QTest::qWaitFor([&] { return field.hasFocus(); }, 2000))
            return fail(name + " took no focus");
        field.clear();
        // The foreign-side rate gets 1,5; the other two fields get 28,75.
        QTest::keyClicks(&field, name == "eKurzCudzia" ? "1,5" : "28,75");
        m_printed = QStringList{"not printed"};
        QTest::keyClick(&field, Qt::Key_F12);
        // F12 must both save, which closes the bill, and print, which replaces the sentinel.
        // Either one missing is a failure.
        if (bill.isVisible() || m_printed == QStringList{"not printed"})
            return fail("F12 in " + name + " did not save and print");
        // Printed as typed, or with 4 decimals on a home bill in two currencies.
        const QStringList printedRate = m_printed.filter(QRegularExpression("^udb_kurz="));
        // Read from eKurz after the save. The tolerance 0.00005 is half of a fourth decimal, so a
        // rate printed as 28,7500 for a typed 28,75 passes.
        const double typed = app::CellTextNumber(bill.eKurz->text());
        // Checked only when the secondary amount label shows text, and then exactly one udb_kurz
        // entry must be printed.
        if (!bill.lblSecondaryKUhrade->text().isEmpty()
            && (printedRate.size() != 1
                || std::abs(app::CellTextNumber(printedRate[0].section('=', 1)) - typed) > 0.00005))
            fail("printed rate differs from " + bill.eKurz->text() + "\n" + m_printed.join('\n'));
    }

    // Opens a stored bill from the list and works on it.
    void stepStoredBill(const BillRef &ref)
    {
        note("open " + ref.number + " of " + ref.year + (ref.advance ? " (advance)" : ""));
        // The expected view is taken from a fresh editor before the list opens the bill.
        const QString expected = freshView(ref, false);
        app::TfZoznamFaktur &list = listShowing(ref.advance, ref.year);
        list.sgFaktury->setCurrentRowIndex(rowOf(list, ref.number));
        // Saved unchanged, or after typing only an internal note.
        const bool unchangedSave = !(ref.advance && deducted(ref.number, ref.year)) && chance(35);
        const QString typedNote = unchangedSave && chance(40) ? "poznámka " + QString::number(m_step) : QString();
        // Taken without notes and sorted, so a renewed id order or the typed note does not count
        // as a change.
        const QStringList before = withoutNotes(BillRowsOfFile(db::DbFilePath));
        onModal("fFaktura", [&](QWidget &) {
            app::TfFaktura &bill = editor();
            const QString shown = viewOf(bill, true);
            if (shown != expected) {
                fail("opening " + ref.number + " differs from a fresh editor\n--- shown\n" + shown + "\n--- fresh\n"
                     + expected);
                // On a mismatch the bill is closed without any further work, and the failure
                // stands.
                return bill.reject();
            }
            if (unchangedSave) {
                note("save unchanged" + (typedNote.isEmpty() ? QString() : " but for the note"));
                if (!typedNote.isEmpty())
                    bill.eInternaPoznamka->setText(typedNote);
                if (!bill.bitSaveClick(true))
                    fail("unchanged save refused");
                return;
            }
            work(bill, ref.advance);
        });
        // The double click opens the editor modally; the handler above runs inside it.
        list.sgFakturyDblClick();
        if (unchangedSave) {
            const QStringList after = withoutNotes(BillRowsOfFile(db::DbFilePath));
            if (after != before)
                fail("saving " + ref.number + " unchanged changed the file\n--- before\n" + before.join('\n')
                     + "\n--- after\n" + after.join('\n'));
        }
        // The opening itself counts as a step, on top of the edits work() counted.
        ++m_step;
    }
    // Opens a new bill from the list and works on it; a starting bill
    // gets a few lines and is saved.
    void stepNewBill(bool advance, bool starting = false, bool startsLastYear = false)
    {
        // The list of last year offers last year's advance bills; some
        // bills are dated last year.
        const QString listYear = !starting && chance(25) ? lastYear() : m_year;
        // Starting bills are dated last year only when asked; the walk's bills are dated last year
        // 15% of the time.
        const bool datedLastYear = starting ? startsLastYear : chance(15);
        note(QString(advance ? "new advance bill" : "new bill") + " from the list of " + listYear
             + (datedLastYear ? " dated last year" : ""));
        // A new bill is not printed, so only its screen is compared.
        const QString expected = freshView({}, advance);
        app::TfZoznamFaktur &list = listShowing(advance, listYear);
        onModal("fFaktura", [&](QWidget &) {
            app::TfFaktura &bill = editor();
            const QString shown = screenOf(bill);
            if (shown != expected) {
                fail("a new bill differs from a fresh editor's\n--- shown\n" + shown + "\n--- fresh\n" + expected);
                return bill.reject();
            }
            bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomer));
            bill.cbOdberatelClick();
            if (datedLastYear)
                bill.eDatumVystavenia->setDate(QDate(lastYear().toInt(), 12, 15));
            if (!starting)
                return work(bill, advance);
            // A starting bill gets one to three lines, each from the catalogue or one-off, equally
            // likely, and is then saved.
            for (int lines = 1 + pick(3); lines > 0; --lines)
                chance(50) ? addCatalogueLine(bill) : addOneOffLine(bill);
            note("save");
            if (!bill.bitSaveClick(true))
                fail("save refused");
        });
        // Opens the new editor modally; the handler runs inside.
        list.bitPridatFakturuClick();
        ++m_step;
    }
    void work(app::TfFaktura &bill, bool advance)
    {
        // Zero to four edits, each advancing m_step, cut short once the walk reaches kSteps.
        for (int edits = pick(5); edits > 0 && m_step < kSteps; --edits, ++m_step)
            randomEdit(bill, advance);
        saveOrClose(bill, advance);
    }

    // Seeded from kSeed, so one seed yields one walk.
    std::mt19937 m_random{kSeed};
    QStringList m_printed, m_trace;
    QString m_failure;
    int m_step = 0;
};

TEST_F(BillLinesProperty, EveryOpeningShowsItsOwnBillAndAnUnchangedSaveKeepsTheRows)
{
    // The bill list must be open before listShowing can look it up.
    openList();
    // Stored bills to start from: advance bills first, then bills.
    // The first advance bill is of last year (a December advance).
    int started = 0;
    // Three advance bills, then three ordinary ones; started++ == 0 is true only on the first
    // pass, so only the first advance bill is dated last year.
    for (bool advance : {true, true, true, false, false, false}) {
        stepNewBill(advance, true, started++ == 0);
        // The walk depends on these stored bills, so it stops at the first failure.
        ASSERT_TRUE(m_failure.isEmpty()) << m_failure.toStdString();
    }
    // Records a payment on the lowest-id bill of typ 1, so at least one stored bill carries one.
    sql("INSERT INTO uhrady (datum, bankovy_prevod, hotovost, suma_domaca, suma_zahranicna, kurz, interna_poznamka, "
        "id_faktura) SELECT '" + m_year + "-04-01', 1, 0, 20, 0, 1, 'záloha', MIN(id) FROM faktury WHERE typ = 1");
    while (m_step < kSteps && m_failure.isEmpty()) {
        const std::vector<BillRef> bills = storedBills();
        // A quarter of steps, or every step while no bill is stored, start a new bill (30% of them
        // advance bills); the rest open a random stored bill.
        if (bills.empty() || chance(25))
            stepNewBill(chance(30));
        else
            stepStoredBill(bills[pick(int(bills.size()))]);
    }
    EXPECT_TRUE(m_failure.isEmpty()) << m_failure.toStdString();
    EXPECT_GE(m_step, kSteps);
}

} // namespace
} // namespace bralvo::test
