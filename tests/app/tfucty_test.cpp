// The accounts and notes windows driven offscreen: opening from the menu
// (rights, scope, caption), saving with the required fields and the
// overwrite question, loading from the list, deleting with its messages
// and the selection stepping, and the memo keys.
#include "app/shell/tfmain.h"
#include "app/records/tfpoznamky.h"
#include "app/records/tfucty.h"
#include "db/accountscope.h"
#include "db/currentuser.h"
#include "platform/inifile.h"
#include "services/globals.h"
#include "services/uitexts.h"
#include "tests/support/modalhelper.h"
#include "tests/app/usersfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace bralvo;
using app::TfPoznamky;
using app::TfUcty;

namespace {

// Fixture for the accounts and notes windows. Its helpers open the main window on first use, fill
// and submit the account fields, and read back list rows and the last message box.
class AccountsWindowTest : public test::UsersFixture {
protected:
    // Starts the main window only when no test has started it yet, and throws if the window has no
    // accounts child. The list is refreshed and the fields are then cleared, so each caller begins
    // from the stored rows with empty inputs.
    TfUcty &accounts()
    {
        if (!m_main)
            start();
        TfUcty *window = app::AccountsWindowOf(*m_main);
        if (!window)
            throw std::runtime_error("no accounts window");
        window->RefreshAccountList();
        window->bitClearValuesClick();
        return *window;
    }
    // Same preparation as accounts(), for the notes window and its list.
    TfPoznamky &notes()
    {
        if (!m_main)
            start();
        TfPoznamky *window = app::NotesWindowOf(*m_main);
        if (!window)
            throw std::runtime_error("no notes window");
        window->RefreshNoteList();
        window->bitClearValuesClick();
        return *window;
    }
    // Submits at once. Any box the save raises needs its answer queued in m_boxes before the call,
    // as the tests do.
    void addAccount(TfUcty &w, const QString &name, const QString &number)
    {
        w.eNazov->setText(name);
        w.eCisloUctu->setText(number);
        w.bitAddAccount->click();
    }
    // Row texts in list order. An empty list gives an empty QStringList.
    static QStringList items(const QListWidget &list)
    {
        QStringList names;
        for (int i = 0; i < list.count(); ++i)
            names << list.item(i)->text();
        return names;
    }
    // Text of the most recent recorded box, or an empty QString when none has been shown.
    // Comparing it with a message text then fails rather than crashing.
    QString lastBox() const
    {
        const auto boxes = m_boxes.boxes();
        return boxes.empty() ? QString() : boxes.back().text;
    }
};

// Both an own account and an account of customer 7 exist, and the scope is set to the customer
// first. Opening from the menu must switch back to the own scope, which leaves only "Firemný" and
// the filter checked below.
TEST_F(AccountsWindowTest, MenuOpensTheOwnAccountsModallyWithItsCaption)
{
    start();
    sql("INSERT INTO ucty (nazov, cislo_uctu, je_uzivatelsky, id_odberatel, existuje) VALUES ('Firemný', '1', 1, NULL, 1)");
    sql("INSERT INTO ucty (nazov, cislo_uctu, je_uzivatelsky, id_odberatel, existuje) VALUES ('Zákaznícky', '2', 0, 7, 1)");
    db::SetCustomerAccountScope("7");
    QString caption;
    QStringList shown;
    // Runs while the window is modal. Closing it lets trigger() return, so the checks after it can
    // run.
    test::onNextModal([&](QWidget &window) {
        caption = window.windowTitle();
        shown = items(*static_cast<TfUcty &>(window).lbUcty);
        window.close();
    });
    m_main->menuItem("menuSpravaUctov")->trigger();
    EXPECT_EQ(caption, services::ProgramTitle + " - " + services::MessageText(127));
    EXPECT_EQ(shown, QStringList{"Firemný"});
    EXPECT_EQ(db::AccountFilter(), "(je_uzivatelsky = 1)");

    test::onNextModal([&](QWidget &window) {
        caption = window.windowTitle();
        window.close();
    });
    m_main->menuItem("menuSpravaPoznamok")->trigger();
    EXPECT_EQ(caption, services::ProgramTitle + " - " + services::MessageText(134));
}

// "jozef" lacks the settings right, so neither menu item may open a window; NoModalExpected fails
// if one does. One OK is queued per item, because each refusal shows one box.
TEST_F(AccountsWindowTest, MenuRefusesWithoutTheSettingsRight)
{
    start();
    addPlainUser("Jozef", "jozef");
    addPlainUser("Anna", "anna");
    db::SetCurrentUser("jozef");
    test::NoModalExpected noWindow;
    for (const char *item : {"menuSpravaUctov", "menuSpravaPoznamok"}) {
        m_boxes.answerBox(platform::kIdOk);
        m_main->menuItem(item)->trigger();
        EXPECT_EQ(lastBox(), services::MessageText(133)) << item;
        EXPECT_EQ(m_boxes.boxes().back().flags, 48);
    }
}

// A save under the customer scope stores je_uzivatelsky 0 and that customer's id. A refresh under
// the own scope then hides the row.
TEST_F(AccountsWindowTest, CustomerScopeShowsAndStoresThatCustomersAccounts)
{
    start();
    db::SetCustomerAccountScope("7");
    TfUcty &w = accounts();
    addAccount(w, "Zákaznícky", "999");
    EXPECT_EQ(items(*w.lbUcty), QStringList{"Zákaznícky"});
    EXPECT_EQ(value("SELECT je_uzivatelsky || '/' || id_odberatel FROM ucty WHERE nazov = 'Zákaznícky'"), "0/7");
    db::SetOwnAccountScope();
    w.RefreshAccountList();
    EXPECT_EQ(w.lbUcty->count(), 0);
}

// The first two saves miss a required field, and each shows a box without adding a row.
TEST_F(AccountsWindowTest, SavingAccountsChecksFieldsAndAsksBeforeOverwriting)
{
    TfUcty &w = accounts();
    m_main->show();
    QApplication::setActiveWindow(&w);
    m_boxes.answerBox(platform::kIdOk);
    addAccount(w, "", "123");
    EXPECT_EQ(lastBox(), services::MessageText(129));
    m_boxes.answerBox(platform::kIdOk);
    addAccount(w, "Hlavný", "");
    EXPECT_EQ(lastBox(), services::MessageText(130));
    EXPECT_EQ(w.lbUcty->count(), 0);

    w.eNazovBanky->setText("Banka");
    w.eIban->setText("SK00");
    // The trailing blank lines of the memo are not stored, as the concatenation below shows.
    w.mInternaPoznamka->setPlainText("poznámka\n\n");
    addAccount(w, "Hlavný", "123");
    EXPECT_EQ(items(*w.lbUcty), QStringList{"Hlavný"});
    EXPECT_EQ(w.eNazov->text(), "");  // cleared after saving
    EXPECT_EQ(value("SELECT nazov_banky || cislo_uctu || iban || interna_poznamka FROM ucty"), "Banka123SK00poznámka");

    // A save under an existing name asks message 131. No keeps both the stored number 123 and the
    // typed 456.
    m_boxes.answerBox(platform::kIdNo);
    addAccount(w, "Hlavný", "456");
    EXPECT_EQ(lastBox(), services::MessageText(131));
    EXPECT_EQ(w.eCisloUctu->text(), "456");  // a refused save keeps what was typed
    EXPECT_EQ(value("SELECT cislo_uctu FROM ucty WHERE existuje = 1"), "123");
    m_boxes.answerBox(platform::kIdYes);
    addAccount(w, "Hlavný", "456");
    // After Yes, group_concat over existing rows gives only "456", so the save replaced the row
    // rather than adding a second one.
    EXPECT_EQ(value("SELECT group_concat(cislo_uctu) FROM ucty WHERE existuje = 1"), "456");
}

// setCurrentRow only selects, so the click handler is called directly to load the entry.
TEST_F(AccountsWindowTest, ClickingAnEntryLoadsIt)
{
    TfUcty &w = accounts();
    w.eSwift->setText("TATRSKBX");
    addAccount(w, "Hlavný", "123");
    w.lbUcty->setCurrentRow(0);
    w.lbUctyClick();
    EXPECT_EQ(w.eNazov->text(), "Hlavný");
    EXPECT_EQ(w.eCisloUctu->text(), "123");
    EXPECT_EQ(w.eSwift->text(), "TATRSKBX");
    // No entry selected (a click beside the items): nothing is loaded.
    w.bitClearValuesClick();
    w.lbUcty->clearSelection();
    w.lbUctyClick();
    EXPECT_EQ(w.eNazov->text(), "");
}

// After a delete the row below takes the selection, or the row above when the last row went. An
// emptied list has no selection, which compares as an empty QString.
TEST_F(AccountsWindowTest, DeletingStepsTheSelectionAsTheListRule)
{
    const struct {
        const char *name;
        QStringList before;
        int deleted;
        QString selectedAfter;
    } cases[] = {
        {"last of three", {"A", "B", "C"}, 2, "A"},
        {"first of three", {"A", "B", "C"}, 0, "B"},
        {"last of two", {"A", "B"}, 1, "A"},
        {"the only one", {"A"}, 0, ""},
    };
    // Two answers are queued per case, in the order the boxes appear: Yes to the confirmation, OK
    // to the success message.
    TfUcty &w = accounts();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left by the previous case are removed, so each case starts from its own names only.
        sql("DELETE FROM ucty");
        for (const QString &name : c.before)
            addAccount(w, name, "1");
        w.lbUcty->setCurrentRow(c.deleted);
        const QString name = c.before.at(c.deleted);
        m_boxes.answerBox(platform::kIdYes);
        m_boxes.answerBox(platform::kIdOk);
        w.bitDeleteAccount->click();
        EXPECT_EQ(lastBox(), "\"" + name + "\" " + services::MessageText(126) + ".");
        EXPECT_EQ(m_boxes.boxes().back().flags, 64);
        EXPECT_EQ(w.lbUcty->count(), c.before.size() - 1);
        QListWidgetItem *current = w.lbUcty->currentItem();
        // A current item that is not selected counts as no selection.
        EXPECT_EQ(current && current->isSelected() ? current->text() : QString(), c.selectedAfter);
    }
}

// No current row gives message 132 and no question. Answering No to the question (message 123)
// leaves both rows and keeps row 1 current.
TEST_F(AccountsWindowTest, DeleteWithoutSelectionOrAnsweredNoChangesNothing)
{
    TfUcty &w = accounts();
    addAccount(w, "A", "1");
    addAccount(w, "B", "2");
    w.lbUcty->clearSelection();
    w.lbUcty->setCurrentRow(-1);
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteAccount->click();
    EXPECT_EQ(lastBox(), services::MessageText(132));
    EXPECT_EQ(m_boxes.boxes().back().flags, 48);

    w.lbUcty->setCurrentRow(1);
    m_boxes.answerBox(platform::kIdNo);
    w.bitDeleteAccount->click();
    EXPECT_EQ(lastBox(), services::MessageText(123));
    EXPECT_EQ(m_boxes.boxes().back().flags, 36);
    EXPECT_EQ(w.lbUcty->count(), 2);
    EXPECT_EQ(w.lbUcty->currentRow(), 1);
}

// An account a bill refers to leaves the list but keeps its row, with existuje set to 0.
TEST_F(AccountsWindowTest, AccountWithBillsIsRetiredNotDeleted)
{
    TfUcty &w = accounts();
    addAccount(w, "Hlavný", "1");
    sql("INSERT INTO faktury (id_ucet) SELECT id FROM ucty WHERE nazov = 'Hlavný'");
    w.lbUcty->setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteAccount->click();
    EXPECT_EQ(w.lbUcty->count(), 0);
    EXPECT_EQ(value("SELECT existuje FROM ucty WHERE nazov = 'Hlavný'"), "0");
}

// An empty name is refused with message 135. Trailing newlines of both memos are not stored.
TEST_F(AccountsWindowTest, NotesSaveLoadAndDeleteWithTheirTexts)
{
    TfPoznamky &w = notes();
    m_boxes.answerBox(platform::kIdOk);
    w.bitAddNote->click();
    EXPECT_EQ(lastBox(), services::MessageText(135));

    w.eNazov->setText("Pätička");
    w.mPoznamka->setPlainText("Ďakujeme za nákup.\n\n");
    w.mInternaPoznamka->setPlainText("len pre nás\n");
    w.bitAddNote->click();
    EXPECT_EQ(items(*w.lbPoznamky), QStringList{"Pätička"});
    EXPECT_EQ(value("SELECT poznamka || '|' || interna_poznamka FROM poznamky"), "Ďakujeme za nákup.|len pre nás");

    // Saving the same name again asks message 137. No keeps the stored note.
    w.eNazov->setText("Pätička");
    m_boxes.answerBox(platform::kIdNo);
    w.bitAddNote->click();
    EXPECT_EQ(lastBox(), services::MessageText(137));

    w.bitClearValuesClick();
    w.lbPoznamky->setCurrentRow(0);
    w.lbPoznamkyClick();
    EXPECT_EQ(w.mPoznamka->toPlainText(), "Ďakujeme za nákup.");

    // Delete without a current row shows message 136. With row 0 current, Yes and then OK delete
    // the note, and the success text names it.
    w.lbPoznamky->clearSelection();
    w.lbPoznamky->setCurrentRow(-1);
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteNote->click();
    EXPECT_EQ(lastBox(), services::MessageText(136));
    w.lbPoznamky->setCurrentRow(0);
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    w.bitDeleteNote->click();
    EXPECT_EQ(lastBox(), QString::fromUtf8("Poznámka \"Pätička\" bola úspešne zmazaná."));
    EXPECT_EQ(w.lbPoznamky->count(), 0);
}

// Ctrl+Enter inserts a line break inside the memo. Plain Enter moves focus on to the internal
// memo, and Up there moves it back.
TEST_F(AccountsWindowTest, MemoTakesCtrlEnterAndEnterMovesOn)
{
    TfPoznamky &w = notes();
    w.show();
    QApplication::setActiveWindow(&w);
    w.mPoznamka->setFocus();
    QTest::keyClicks(w.mPoznamka, "a");
    QTest::keyClick(w.mPoznamka, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(w.mPoznamka, "b");
    EXPECT_EQ(w.mPoznamka->toPlainText(), "a\nb");
    QTest::keyClick(w.mPoznamka, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.mInternaPoznamka);
    QTest::keyClick(w.mInternaPoznamka, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w.mPoznamka);
    w.hide();
}

// Runs without the fixture and reads the Slovak language file from the source tree. The empty
// default makes a missing key fail its comparison.
TEST(RecordWindowsLanguageFile, CarriesTheUsersAccountsAndNotesWindows)
{
    const platform::IniFile file(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.lng"));
    EXPECT_EQ(file.readString("fUcty", "bitAddAccount", ""), "%Pridať / uložiť účet%");
    EXPECT_EQ(file.readString("fUcty", "GroupBox1", ""), "%Bankový účet%");
    EXPECT_EQ(file.readString("fPoznamky", "bitDeleteNote", ""), "%Zmazať označenú poznámku%");
    EXPECT_EQ(file.readString("fUzivatelia", "bitSetRights", ""), "%Nastaviť práva pre označeného užívateľa%");
    EXPECT_EQ(file.readString("fUzivatelia", "gbFirma", ""), "%Firma / Osoba (pre zmenu potrebujete oprávnenie)%");
}

} // namespace
