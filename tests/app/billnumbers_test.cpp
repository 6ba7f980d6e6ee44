// Bill numbers through the bill list and the real editor: in January a
// bill dated into December of last year, then a bill of today. Each live
// bill of a type carries its own number in every year.
#include "tests/app/billsfixture.h"

#include "platform/messageboxseam.h"
#include "services/listhelpers.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QDateEdit>
#include <QTest>

namespace bralvo::test {
namespace {

class BillNumbers : public BillsFixture {
protected:
    void SetUp() override
    {
        BillsFixture::SetUp();
        m_lastYear = QString::number(m_year.toInt() - 1);
        m_prefix = services::RemoveDiacritics(services::MessageText(170)).left(2).toUpper();
        // This year's series is at 13, last year's ended at 230.
        addBill(number(m_year, 13), 1, 100, 100, 0, m_year + "-01-05");
        addBill(number(m_lastYear, 230), 1, 100, 100, 0, m_lastYear + "-11-30");
    }

    // A number of the bills' series: "FA2600014".
    QString number(const QString &year, int serial) const
    {
        return m_prefix + year.right(2) + QString::number(serial).rightJustified(5, u'0');
    }

    // The customer, one catalogue line and, when none is proposed (numbering
    // by hand), a variable symbol, as the user gives them.
    void fillBill(app::TfFaktura &bill)
    {
        if (bill.eVS->text().isEmpty())
            typeInto(*bill.eVS, "777");
        bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText("O'Neil s.r.o. - 12345678"));
        bill.cbOdberatelClick();
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &pick = picker();
            pick.cbPolozka->setCurrentIndex(pick.cbPolozka->findText(QString::fromUtf8("Stôl")));
            pick.cbPolozkaClick();
            pick.bitAddItemClick();
        });
        QTest::mouseClick(bill.bitAddItem, Qt::LeftButton);
    }

    // Keys typed over the whole text of a field entered as with Tab.
    static void typeInto(QLineEdit &field, const QString &text)
    {
        field.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, text);
    }
    // A date typed part by part, each part chosen first as a double click
    // chooses it, and the field left.
    static void typeDate(QDateEdit &field, const QDate &date)
    {
        field.setFocus(Qt::TabFocusReason);
        const std::pair<QDateTimeEdit::Section, QString> parts[] = {
            {QDateTimeEdit::DaySection, date.toString("dd")},
            {QDateTimeEdit::MonthSection, date.toString("MM")},
            {QDateTimeEdit::YearSection, date.toString("yyyy")},
        };
        for (const auto &[section, digits] : parts) {
            field.setSelectedSection(section);
            QTest::keyClicks(&field, digits);
        }
        QTest::keyClick(&field, Qt::Key_Tab);  // a typed date is taken when the typing ends
    }

    // Opens a new bill from the list by mouse and hands the editor to work,
    // which leaves it saved or closed.
    void newBill(app::TfZoznamFaktur &list, const std::function<void(app::TfFaktura &)> &work)
    {
        bool opened = false;
        onModal("fFaktura", [&](QWidget &) {
            opened = true;
            work(editor());
        });
        QTest::mouseClick(list.bitPridatFakturu, Qt::LeftButton);
        ASSERT_TRUE(opened);
    }

    // Numbers that more than one live bill of a type carries.
    static QString duplicates()
    {
        return value("SELECT COALESCE(group_concat(typ || ' ' || cislo), '') FROM (SELECT typ, cislo FROM faktury "
                     "WHERE existuje = 1 GROUP BY typ, cislo HAVING COUNT(*) > 1)");
    }
    // The live bills' numbers with their issue dates, in number order.
    static QString storedBills()
    {
        return value("SELECT group_concat(cislo || ' ' || datum_vystavenia, ', ') FROM (SELECT cislo, "
                     "datum_vystavenia FROM faktury WHERE existuje = 1 AND typ = 1 ORDER BY cislo)");
    }

    QString m_lastYear, m_prefix;
};

// Automatic numbering: the bill typed into last year takes last year's
// next number as soon as its date is typed; today's bill keeps this
// year's next number.
TEST_F(BillNumbers, BillDatedIntoLastYearTakesLastYearsNumber)
{
    app::TfZoznamFaktur &list = openList();
    const QDate december(m_lastYear.toInt(), 12, 20);
    QString proposed, afterDate, firstStored, secondStored;
    newBill(list, [&](app::TfFaktura &bill) {
        proposed = bill.eCisloFaktury->text();
        fillBill(bill);
        typeDate(*bill.eDatumVystavenia, december);
        EXPECT_EQ(bill.eDatumVystavenia->date(), december);
        afterDate = bill.eCisloFaktury->text();
        QTest::keyClick(&bill, Qt::Key_F2);
        firstStored = bill.eCisloFaktury->text();
        if (bill.isVisible())
            bill.reject();
    });
    EXPECT_EQ(proposed, number(m_year, 14));
    EXPECT_EQ(afterDate, number(m_lastYear, 231));
    EXPECT_EQ(firstStored, number(m_lastYear, 231));

    newBill(list, [&](app::TfFaktura &bill) {
        fillBill(bill);
        QTest::keyClick(&bill, Qt::Key_F2);
        secondStored = bill.eCisloFaktury->text();
        if (bill.isVisible())
            bill.reject();
    });
    EXPECT_EQ(secondStored, number(m_year, 14));
    EXPECT_EQ(storedBills(), QStringList({number(m_lastYear, 230) + " " + m_lastYear + "-11-30",
                                          number(m_lastYear, 231) + " " + m_lastYear + "-12-20",
                                          number(m_year, 13) + " " + m_year + "-01-05",
                                          number(m_year, 14) + " " + QDate::currentDate().toString("yyyy-MM-dd")})
                                 .join(", "));
    EXPECT_EQ(duplicates(), "");
    EXPECT_TRUE(m_boxes.boxes().empty()) << shownTexts().join('\n').toStdString();
}

// Only the proposal follows the date: a number the user typed stays.
TEST_F(BillNumbers, TypedNumberStaysWhenTheDateMovesIntoAnotherYear)
{
    app::TfZoznamFaktur &list = openList();
    QString kept;
    newBill(list, [&](app::TfFaktura &bill) {
        typeInto(*bill.eCisloFaktury, "X-7");
        typeDate(*bill.eDatumVystavenia, QDate(m_lastYear.toInt(), 12, 20));
        kept = bill.eCisloFaktury->text() + " " + bill.eVS->text();
        m_boxes.answerBox(platform::kIdYes);
        bill.reject();
    });
    EXPECT_EQ(kept, "X-7 7");
}

// Numbering by hand: the December bill keeps the number typed for it; the
// next bill is offered the number after it, and given that same number it
// is refused with a message naming the December bill.
TEST_F(BillNumbers, ByHandAnotherYearsNumberIsRefused)
{
    services::WriteSetting("Faktura", "FullAutoCislovanie", "0");
    app::TfZoznamFaktur &list = openList();
    const QString taken = number(m_year, 14);
    newBill(list, [&](app::TfFaktura &bill) {
        fillBill(bill);
        typeDate(*bill.eDatumVystavenia, QDate(m_lastYear.toInt(), 12, 20));
        EXPECT_EQ(bill.eCisloFaktury->text(), taken);
        QTest::keyClick(&bill, Qt::Key_F2);
        if (bill.isVisible())
            bill.reject();
    });
    EXPECT_EQ(value("SELECT datum_vystavenia FROM faktury WHERE cislo = '" + taken + "'"), m_lastYear + "-12-20");

    QString offered;
    bool stayedOpen = false;
    newBill(list, [&](app::TfFaktura &bill) {
        offered = bill.eCisloFaktury->text();
        fillBill(bill);
        typeInto(*bill.eCisloFaktury, taken);
        m_boxes.answerBox(platform::kIdOk);
        QTest::keyClick(&bill, Qt::Key_F2);
        stayedOpen = bill.isVisible();
        EXPECT_TRUE(bill.eCisloFaktury->hasFocus());
        m_boxes.answerBox(platform::kIdYes);
        bill.reject();
    });
    EXPECT_EQ(offered, number(m_year, 15));  // this year's next, past the December bill's
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(m_boxes.boxes().size(), 2u) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(shownTexts().first(),
              QString::fromUtf8("Faktúra s číslom \"%1\" už existuje: je vystavená 20.12.%2. Číslo faktúry sa nesmie "
                                "opakovať ani v inom roku. Zadajte iné číslo.")
                  .arg(taken, m_lastYear));
    EXPECT_EQ(m_boxes.boxes().front().flags, 48);
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "3");
    EXPECT_EQ(duplicates(), "");
}


// A variable symbol the user typed used to be replaced by the new year's
// number when the issue date moved; only a symbol that follows the number
// (the digits it gives, or none) follows it, into the stored bill too.
TEST_F(BillNumbers, TypedVariableSymbolStaysWhenTheDateMovesIntoAnotherYear)
{
    struct Case {
        const char *label;
        QString typedSymbol;  // "" keeps the proposed symbol
        QString shown, stored;
    };
    const QString lastYears = number(m_lastYear, 231).right(7);
    const Case cases[] = {
        {"typed", "20240815", "20240815", "20240815"},
        {"proposed", "", lastYears, lastYears},
        {"typed as the proposal", number(m_year, 14).right(7), lastYears, lastYears},
        {"cleared", "-", lastYears, lastYears},
    };
    app::TfZoznamFaktur &list = openList();
    for (const Case &c : cases) {
        QString shown;
        newBill(list, [&](app::TfFaktura &bill) {
            fillBill(bill);
            if (c.typedSymbol == "-") {
                typeInto(*bill.eVS, "");
                QTest::keyClick(bill.eVS, Qt::Key_Delete);
                EXPECT_EQ(bill.eVS->text(), "");
            } else if (!c.typedSymbol.isEmpty()) {
                typeInto(*bill.eVS, c.typedSymbol);
            }
            typeDate(*bill.eDatumVystavenia, QDate(m_lastYear.toInt(), 12, 20));
            QTest::keyClick(bill.eDatumVystavenia, Qt::Key_Tab);  // the date is left: taken
            shown = bill.eCisloFaktury->text() + " " + bill.eVS->text();
            QTest::keyClick(&bill, Qt::Key_F2);
            if (bill.isVisible())
                bill.reject();
        });
        EXPECT_EQ(shown, number(m_lastYear, 231) + " " + c.shown) << c.label;
        EXPECT_EQ(value("SELECT vs FROM faktury WHERE cislo = '" + number(m_lastYear, 231) + "'"), c.stored) << c.label;
        sql("DELETE FROM sp_polozky WHERE id_faktura IN (SELECT id FROM faktury WHERE cislo = '"
            + number(m_lastYear, 231) + "')");
        sql("DELETE FROM faktury WHERE cislo = '" + number(m_lastYear, 231) + "'");
    }
    EXPECT_TRUE(m_boxes.boxes().empty()) << shownTexts().join('\n').toStdString();
}

} // namespace
} // namespace bralvo::test
