// The record windows' lists load the entry their selection lands on,
// however it got there: a click, the arrows, Home, End, Page Down, or
// letters typed to find an entry; and the delete button deletes the entry
// the form shows. Keys and clicks go to the real list, offscreen.
#include "app/records/tfkategoriepoloziek.h"
#include "app/records/tfodberatelia.h"
#include "app/records/tfpolozky.h"
#include "app/records/tfpoznamky.h"
#include "app/records/tfucty.h"
#include "db/accountscope.h"
#include "tests/app/recordsfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace bralvo;

namespace {

// Describes one record window for the parameterized suite: the SQL that fills its table, the
// object names of its list and delete button, and how to open it from the main window.
struct RecordWindow {
    const char *name;
    // Empties the table and adds one live entry per name.
    const char *clear;
    const char *insert;  // %1: the quoted name
    const char *list;
    const char *deleteButton;
    // Returns the window shown, with its list refilled from the table and its form cleared.
    std::function<QWidget *(app::TfMain &)> open;
};

// Lets googletest print a parameter by its name.
void PrintTo(const RecordWindow &window, std::ostream *out)
{
    *out << window.name;
}

// Kept in list order: SetUp checks the list shows exactly this order. The key tests rely on the
// positions, for example deleting the fourth entry lands on the fifth.
const QStringList kNames{"Alfa stavby s.r.o.", "Beta lesy", "Dravec a syn", "Gama servis s.r.o.",
                         "Lesné pozemkové spoločenstvo", "Zeleň mesta"};

// Returns the same window, so each opener can show and return it in one step.
QWidget *Shown(QWidget *window)
{
    window->show();
    return window;
}

const RecordWindow kWindows[] = {
    {"customers", "DELETE FROM odberatelia", "INSERT INTO odberatelia (nazov, existuje) VALUES (%1, 1)",
     "lbOdberatelia", "bitDeleteOdberatel",
     [](app::TfMain &main) -> QWidget * {
         // The customers window is opened through its menu handler and then found by object name.
         // The other windows are refilled and cleared directly.
         main.menuSpravaOdberatelovClick();
         return main.findChild<app::TfOdberatelia *>("fOdberatelia");
     }},
    {"items", "DELETE FROM polozky", "INSERT INTO polozky (nazov, za_mj, existuje) VALUES (%1, 1, 1)", "lbPolozky",
     "bitDeleteItem",
     [](app::TfMain &main) -> QWidget * {
         auto *items = main.findChild<app::TfPolozky *>("fPolozky");
         items->FillItemList();
         items->bitClearValuesClick();
         return Shown(items);
     }},
    {"categories", "DELETE FROM kategorie_poloziek", "INSERT INTO kategorie_poloziek (nazov) VALUES (%1)",
     "lbKategorie", "bitDeleteNote",
     [](app::TfMain &main) -> QWidget * {
         auto *categories = main.findChild<app::TfKategoriePoloziek *>("fKategoriePoloziek");
         categories->FillCategoryList();
         categories->bitClearValuesClick();
         return Shown(categories);
     }},
    {"accounts", "DELETE FROM ucty",
     "INSERT INTO ucty (nazov, cislo_uctu, je_uzivatelsky, id_odberatel, existuje) VALUES (%1, '1', 1, NULL, 1)",
     "lbUcty", "bitDeleteAccount",
     [](app::TfMain &main) -> QWidget * {
         // The own-account scope is set before the list is refilled. The inserted rows are user
         // accounts with no customer.
         db::SetOwnAccountScope();
         app::TfUcty *accounts = app::AccountsWindowOf(main);
         accounts->RefreshAccountList();
         accounts->bitClearValuesClick();
         return Shown(accounts);
     }},
    {"notes", "DELETE FROM poznamky", "INSERT INTO poznamky (nazov, poznamka, existuje) VALUES (%1, 'text', 1)",
     "lbPoznamky", "bitDeleteNote",
     [](app::TfMain &main) -> QWidget * {
         app::TfPoznamky *notes = app::NotesWindowOf(main);
         notes->RefreshNoteList();
         notes->bitClearValuesClick();
         return Shown(notes);
     }},
};

class ListSelection : public test::RecordsFixture, public ::testing::WithParamInterface<RecordWindow> {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Clearing first makes the list hold exactly kNames, whatever the fixture database held.
        sql(GetParam().clear);
        for (const QString &name : kNames)
            sql(QString::fromLatin1(GetParam().insert).arg("'" + name + "'"));
        m_window = GetParam().open(*m_main);
        ASSERT_TRUE(m_window);
        m_list = &child<QListWidget>(*m_window, GetParam().list);
        ASSERT_EQ(listed(), kNames);
    }

    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < m_list->count(); ++row)
            names << m_list->item(row)->text();
        return names;
    }
    QString shown() const { return child<QLineEdit>(*m_window, "eNazov").text(); }
    // An item that is current but not selected counts as no selection.
    QString selected() const
    {
        const QListWidgetItem *item = m_list->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }
    void clickOn(const QString &name)
    {
        // value(0) gives null when nothing matches, which the ASSERT reports. A failed ASSERT here
        // ends only this helper.
        QListWidgetItem *item = m_list->findItems(name, Qt::MatchExactly).value(0);
        ASSERT_TRUE(item) << name.toStdString();
        // The item is scrolled into view first so that its rectangle's centre lies inside the
        // viewport the click goes to.
        m_list->scrollToItem(item);
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, m_list->visualItemRect(item).center());
    }

    QWidget *m_window = nullptr;
    QListWidget *m_list = nullptr;
};

TEST_P(ListSelection, TypedLettersLoadTheEntryTheyFindAndDeleteDeletesIt)
{
    clickOn("Alfa stavby s.r.o.");
    ASSERT_EQ(shown(), "Alfa stavby s.r.o.");
    // "g" moves to the first entry starting with that letter, Gama servis s.r.o.
    QTest::keyClicks(m_list, "g");
    ASSERT_EQ(selected(), "Gama servis s.r.o.");
    EXPECT_EQ(shown(), "Gama servis s.r.o.");

    // Answers are queued in the order the boxes come: Yes confirms the delete, then OK closes the
    // message that follows.
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    child<QPushButton>(*m_window, GetParam().deleteButton).click();
    // The message after deleting names the entry in double quotes.
    EXPECT_TRUE(shownTexts().join('\n').contains("\"Gama servis s.r.o.\"")) << shownTexts().join('\n').toStdString();
    QStringList left = kNames;
    left.removeOne("Gama servis s.r.o.");
    EXPECT_EQ(listed(), left);
    // The selection stepped to the next entry, and the form followed it.
    EXPECT_EQ(shown(), selected());
    EXPECT_EQ(shown(), "Lesné pozemkové spoločenstvo");
}

TEST_P(ListSelection, EveryKeyThatMovesTheSelectionLoadsTheEntry)
{
    clickOn("Dravec a syn");
    ASSERT_EQ(shown(), "Dravec a syn");
    const struct {
        const char *keys;
        Qt::Key key;
        const char *landsOn;
    } steps[] = {
        {"End", Qt::Key_End, "Zeleň mesta"},
        {"Home", Qt::Key_Home, "Alfa stavby s.r.o."},
        {"Down", Qt::Key_Down, "Beta lesy"},
        {"Page Down", Qt::Key_PageDown, "Zeleň mesta"},
        {"Up", Qt::Key_Up, "Lesné pozemkové spoločenstvo"},
        {"Page Up", Qt::Key_PageUp, "Alfa stavby s.r.o."},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.keys);
        QTest::keyClick(m_list, step.key);
        ASSERT_EQ(selected(), step.landsOn);
        EXPECT_EQ(shown(), step.landsOn);
    }
    // The search ignores case, so "b" finds Beta lesy.
    for (const char *typed : {"Les", "Dr", "Z", "b"}) {
        SCOPED_TRACE(typed);
        // Letters typed after a pause start a new search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(m_list, typed);
        EXPECT_EQ(shown(), selected());
        EXPECT_TRUE(shown().startsWith(typed, Qt::CaseInsensitive)) << shown().toStdString();
    }
    // A click on the entry already selected loads it again over edits.
    child<QLineEdit>(*m_window, "eNazov").setText("edited");
    // After the typed "b" the selection is already on Beta lesy, so this click hits the selected
    // entry.
    clickOn("Beta lesy");
    EXPECT_EQ(shown(), "Beta lesy");
}

// Each instance is named after its window, for example RecordWindows/ListSelection.X/customers.
INSTANTIATE_TEST_SUITE_P(RecordWindows, ListSelection, ::testing::ValuesIn(kWindows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
