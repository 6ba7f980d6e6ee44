// Every date field of the windows typed as a user types: a real click into
// the day, the month or the year, then "31.12.2024" on the keys and Tab,
// and the field holds 31.12.2024; every form a Slovak user writes a date
// in, typed after a click into the day, gives its date, and only once the
// typing ends. "31.02.2025" never becomes another day: a date picker keeps
// its date and says so in Slovak, a masked date keeps the text as typed
// (saving refuses it). A year of too many digits is refused as typed, and
// a picker says when a date lies outside its range.
#include "app/fields/datefields.h"
#include "app/charts/tftabulky.h"
#include "app/bills/tfuhrady.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/maskeddateedit.h"
#include "tests/app/billsfixture.h"
#include "tests/support/dateclicks.h"

#include <QTabWidget>

using namespace bralvo;
using test::DateSection;

namespace {

struct SlovakForm {
    const char *typed;
    const char *date;  // in a field that held 13.12.2024
};

const SlovakForm kSlovakForms[] = {
    {"15.3.2026", "15.03.2026"}, {"15. 3. 2026", "15.03.2026"}, {"15 3 2026", "15.03.2026"},
    {"15.03.26", "15.03.2026"},  {"01012026", "01.01.2026"},    {"5. 3.", "05.03.2024"},
    {"1.1.", "01.01.2024"},      {"1. 1. 2025", "01.01.2025"},  {"31.12.2024", "31.12.2024"},
};

class DateFields : public test::BillsFixture {
protected:
    // Runs work in the bill editor opened for a new bill, then closes it.
    void withNewBill(const std::function<void(app::TfFaktura &)> &work) { withNewBillFromList(work); }

    // Types into every named field of a shown window: a whole date after a
    // click into each section, every Slovak form after a click into the
    // day, then dates the field refuses.
    void typeIntoFields(QWidget &window, const QStringList &names)
    {
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QWidget &field = child<QWidget>(window, name);
            showTabOf(window, field);
            for (DateSection section : {DateSection::Day, DateSection::Month, DateSection::Year}) {
                SCOPED_TRACE(test::sectionName(section));
                typeInto(field, section, "31.12.2024");
                leave(field);
                EXPECT_EQ(held(field), "31.12.2024");
            }
            for (const SlovakForm &form : kSlovakForms) {
                SCOPED_TRACE(form.typed);
                typeInto(field, DateSection::Day, form.typed);
                if (isPicker(field)) {
                    EXPECT_EQ(held(field), "13.12.2024");  // not taken while typing
                }
                leave(field);
                EXPECT_EQ(held(field), form.date);
            }
            typeImpossibleDate(field);
            typeTooManyDigits(field);
            if (isPicker(field))
                typeDateOutOfRange(field);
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
    static void leave(QWidget &field) { QTest::keyClick(&field, Qt::Key_Tab); }

    void typeImpossibleDate(QWidget &field)
    {
        const auto boxesBefore = m_boxes.boxes().size();
        const bool picker = isPicker(field);
        if (picker)
            m_boxes.answerBox(platform::kIdOk);
        typeInto(field, DateSection::Day, "31.02.2025");
        leave(field);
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

    // "31.12.20245" is no 31.12.2024 nor 31.12.2005: the field keeps its
    // date and the message names what was typed.
    void typeTooManyDigits(QWidget &field)
    {
        const auto boxesBefore = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        typeInto(field, DateSection::Day, "31.12.20245");
        leave(field);
        EXPECT_EQ(held(field), "13.12.2024");
        ASSERT_EQ(m_boxes.boxes().size(), boxesBefore + 1);
        const QString said = m_boxes.boxes().back().text;
        EXPECT_TRUE(said.contains(QStringLiteral("\"31.12.20245\""))) << said.toStdString();
        if (isPicker(field)) {
            EXPECT_EQ(said, app::TypedDateRefusalText("31.12.20245", QDate(2024, 12, 13)));
        }
    }

    void typeDateOutOfRange(QWidget &field)
    {
        const auto &picker = dynamic_cast<platform::DateEdit &>(field);
        const auto boxesBefore = m_boxes.boxes().size();
        m_boxes.answerBox(platform::kIdOk);
        typeInto(field, DateSection::Day, "01.01.1700");
        leave(field);
        EXPECT_EQ(held(field), "13.12.2024");
        ASSERT_EQ(m_boxes.boxes().size(), boxesBefore + 1);
        EXPECT_EQ(m_boxes.boxes().back().text,
                  app::TypedDateOutOfRangeText("01.01.1700", picker.minimumDate(), picker.maximumDate(),
                                               QDate(2024, 12, 13)));
        EXPECT_FALSE(m_boxes.boxes().back().text.contains(QString::fromUtf8("neexistuje")));
    }

    static bool isPicker(QWidget &field) { return qobject_cast<platform::DateEdit *>(&field) != nullptr; }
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
        leave(*bill.eDatumVystavenia);
        EXPECT_EQ(bill.eDatumVystavenia->date(), QDate(2025, 3, 5));
        EXPECT_EQ(bill.eDatumDodania->maskText(), "05.03.2025");
    });
    EXPECT_EQ(m_fieldsTyped, 4);
}

// The number, variable symbol and due date follow the issue date once it
// is taken, and only then: "15. 3. 2026" is never a date of 2006.
TEST_F(DateFields, BillNumberFollowsTheTakenIssueDate)
{
    withNewBill([&](app::TfFaktura &bill) {
        const int dueDays = int(bill.eDatumVystavenia->date().daysTo(bill.eDatumSplatnosti->date()));
        const struct {
            const char *typed;
            QDate date;
            const char *series;
        } steps[] = {{"15. 3. 2025", QDate(2025, 3, 15), "FA25"}, {"15. 3. 2026", QDate(2026, 3, 15), "FA26"}};
        for (const auto &step : steps) {
            SCOPED_TRACE(step.typed);
            const QString numberBefore = bill.eCisloFaktury->text();
            const QDate dueBefore = bill.eDatumSplatnosti->date();
            test::clickIntoSection(*bill.eDatumVystavenia->findChild<QLineEdit *>(), DateSection::Day);
            for (const char key : std::string(step.typed)) {
                QTest::keyClick(bill.eDatumVystavenia, key);
                ASSERT_EQ(bill.eCisloFaktury->text(), numberBefore);
                ASSERT_EQ(bill.eDatumSplatnosti->date(), dueBefore);
            }
            leave(*bill.eDatumVystavenia);
            EXPECT_EQ(bill.eDatumVystavenia->date(), step.date);
            EXPECT_EQ(bill.eDatumVystavenia->findChild<QLineEdit *>()->text(), step.date.toString("dd.MM.yyyy"));
            EXPECT_TRUE(bill.eCisloFaktury->text().startsWith(step.series)) << bill.eCisloFaktury->text().toStdString();
            EXPECT_TRUE(bill.eVS->text().startsWith(QString(step.series).mid(2))) << bill.eVS->text().toStdString();
            EXPECT_EQ(bill.eDatumSplatnosti->date(), step.date.addDays(dueDays));
            EXPECT_EQ(bill.eDatumDodania->maskText(), step.date.toString("dd.MM.yyyy"));
        }
    });
    EXPECT_TRUE(m_boxes.boxes().empty());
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
