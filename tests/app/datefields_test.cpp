// Every date field of the windows typed as a user types: a real click into
// the day, the month or the year, then "31.12.2024" on the keys, and the
// field holds 31.12.2024. "31.02.2025" never becomes another day: a date
// picker keeps its date and says so in Slovak, a masked date keeps the
// text as typed (saving refuses it).
#include "app/datefields.h"
#include "app/tftabulky.h"
#include "app/tfuhrady.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/maskeddateedit.h"
#include "tests/app/billsfixture.h"
#include "tests/support/dateclicks.h"

#include <QTabWidget>

using namespace bralvo;
using test::DateSection;

namespace {

class DateFields : public test::BillsFixture {
protected:
    // Runs work in the bill editor opened for a new bill, then closes it.
    void withNewBill(const std::function<void(app::TfFaktura &)> &work) { withNewBillFromList(work); }

    // Types into every named field of a shown window, each time after a
    // click into each section, and then a date that does not exist.
    void typeIntoFields(QWidget &window, const QStringList &names)
    {
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QWidget &field = child<QWidget>(window, name);
            showTabOf(window, field);
            for (DateSection section : {DateSection::Day, DateSection::Month, DateSection::Year}) {
                SCOPED_TRACE(test::sectionName(section));
                typeInto(field, section, "31.12.2024");
                EXPECT_EQ(held(field), "31.12.2024");
            }
            typeImpossibleDate(field);
            ++m_fieldsTyped;
        }
    }

    void typeInto(QWidget &field, DateSection section, const char *keys)
    {
        if (auto *picker = qobject_cast<platform::DateEdit *>(&field)) {
            picker->setDate(QDate(2024, 12, 13));
            test::clickIntoSection(*picker->findChild<QLineEdit *>(), section);
        } else {
            auto &masked = dynamic_cast<platform::MaskedDateEdit &>(field);
            masked.setMaskText("13.12.2024");
            test::clickIntoSection(masked, section);
        }
        ASSERT_TRUE(field.hasFocus());
        QTest::keyClicks(&field, keys);
    }

    void typeImpossibleDate(QWidget &field)
    {
        const auto boxesBefore = m_boxes.boxes().size();
        const bool picker = qobject_cast<platform::DateEdit *>(&field);
        if (picker)
            m_boxes.answerBox(platform::kIdOk);
        typeInto(field, DateSection::Day, "31.02.2025");
        if (!picker) {
            EXPECT_EQ(held(field), "31.02.2025");  // as typed; never another day
            return;
        }
        EXPECT_EQ(held(field), "13.12.2024");
        EXPECT_EQ(field.findChild<QLineEdit *>()->text(), "13.12.2024");
        ASSERT_EQ(m_boxes.boxes().size(), boxesBefore + 1);
        EXPECT_EQ(m_boxes.boxes().back().text, app::TypedDateRefusalText("31.02.2025", QDate(2024, 12, 13)));
        EXPECT_TRUE(m_boxes.boxes().back().text.contains(QString::fromUtf8("neexistuje")));
    }

    static QString held(QWidget &field)
    {
        if (auto *picker = qobject_cast<QDateEdit *>(&field))
            return picker->date().toString("dd.MM.yyyy");
        return dynamic_cast<platform::MaskedDateEdit &>(field).maskText();
    }
    static void showTabOf(QWidget &window, QWidget &field)
    {
        for (auto *tabs : window.findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(&field))
                    tabs->setCurrentIndex(i);
    }

    int m_fieldsTyped = 0;
};

TEST_F(DateFields, BillEditor)
{
    withNewBill([&](app::TfFaktura &bill) {
        typeIntoFields(bill, {"eDatumVystavenia", "eDatumSplatnosti", "eDatumDodania", "eDatumPlatby"});
        // The issue date typed moves the due and delivery dates with it.
        typeInto(*bill.eDatumVystavenia, DateSection::Month, "05.03.2025");
        EXPECT_EQ(bill.eDatumVystavenia->date(), QDate(2025, 3, 5));
        EXPECT_EQ(bill.eDatumDodania->maskText(), "05.03.2025");
    });
    EXPECT_EQ(m_fieldsTyped, 4);
}

// Saving while a date is half-typed in the field takes it first: one that
// does not exist stops the save, and nothing is stored.
TEST_F(DateFields, SavingTakesTheHalfTypedDate)
{
    bool saved = true;
    withNewBill([&](app::TfFaktura &bill) {
        typeInto(*bill.eDatumVystavenia, DateSection::Day, "31.02");
        ASSERT_TRUE(bill.eDatumVystavenia->hasFocus());
        m_boxes.answerBox(platform::kIdOk);
        saved = bill.bitSaveClick(true);
        EXPECT_EQ(bill.eDatumVystavenia->date(), QDate(2024, 12, 13));
    });
    EXPECT_FALSE(saved);
    ASSERT_FALSE(m_boxes.boxes().empty());
    EXPECT_EQ(m_boxes.boxes().back().text, app::TypedDateRefusalText("31.02.2024", QDate(2024, 12, 13)));
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "0");
}

TEST_F(DateFields, BillList)
{
    app::TfZoznamFaktur &list = openList();
    QApplication::setActiveWindow(list.window());
    typeIntoFields(list, {"eDatumOD", "eDatumDO"});
    EXPECT_EQ(m_fieldsTyped, 2);
}

TEST_F(DateFields, Overviews)
{
    app::TfTabulky overviews(nullptr, false);
    overviews.show();
    QApplication::setActiveWindow(&overviews);
    QStringList names;
    for (const char *tab : {"f", "o", "k", "p"})
        names << QString("eDatumOD") + tab << QString("eDatumDO") + tab;
    typeIntoFields(overviews, names);
    EXPECT_EQ(m_fieldsTyped, 8);
}

TEST_F(DateFields, Payments)
{
    app::TfUhrady *payments = app::PaymentsWindowOf(*m_main);
    ASSERT_NE(payments, nullptr);
    payments->show();
    QApplication::setActiveWindow(payments);
    typeIntoFields(*payments, {"eDatum"});
    EXPECT_EQ(m_fieldsTyped, 1);
    payments->hide();
}

// Every date picker of these windows is the one typed field.
TEST_F(DateFields, NoWindowHasAnotherKindOfDatePicker)
{
    app::TfZoznamFaktur &list = openList();
    app::TfTabulky overviews(nullptr, false);
    QList<QDateEdit *> pickers = list.findChildren<QDateEdit *>() + overviews.findChildren<QDateEdit *>() +
                                 editor().findChildren<QDateEdit *>() +
                                 app::PaymentsWindowOf(*m_main)->findChildren<QDateEdit *>();
    EXPECT_EQ(pickers.size(), 2 + 8 + 2 + 1);
    for (QDateEdit *picker : pickers)
        EXPECT_NE(qobject_cast<platform::DateEdit *>(picker), nullptr) << picker->objectName().toStdString();
}

} // namespace
