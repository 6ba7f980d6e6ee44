// Retiring versus deleting for every kind of record, categories, and the
// deletion of bills with their lines and advance links.
#include "tests/db/rulesfixture.h"

#include "db/accountscope.h"
#include "db/esqliteexception.h"
#include "db/payments.h"
#include "db/retiring.h"
#include "tests/support/scriptedmessageboxes.h"

#include <functional>

using namespace bralvo::db;

namespace {

// Each kind of record is seeded in pairs: one that bill 60 or its line refers to, and one that
// nothing refers to. The names carry apostrophes and accented letters, so every lookup by name in
// the tests must pass them through intact.
class Retiring : public bralvo::test::RulesDatabase {
protected:
    void SetUp() override
    {
        RulesDatabase::SetUp();
        addUser(2, "Pat O'Neil", "pat");
        addUser(3, "Unused user", "unused");
        addCustomer(10, "O'Neil s.r.o.", "1");
        addCustomer(11, "Nový", "2");
        addItem(30, "Pilník O'Brien", "1");
        addItem(31, "Unused item", "2");
        addItem(32, "Orphan line item", "3");
        addAccount(40, "Účet O'Neil");
        addAccount(41, "Unused account");
        addNote(50, "Note O'Hara");
        addNote(51, "Unused note");
        // Bill 60 points at user 2, customer 10, account 40 and note 50, which makes these the
        // referenced half of each pair.
        addBill({.id = 60, .number = "F1", .customerId = "10", .userId = "2", .accountId = "40", .noteId = "50"});
        // A line on bill 60 makes item 30 the used item.
        addLine(60, 30);
        // Item 32 appears only on a line whose bill id 999 has no row, and the tests below expect
        // it to count as unused: ItemHasBillLines("32") is false and DeleteItem removes it.
        addLine(999, 32);  // its bill row is gone
    }

    // "live", "retired", "gone" or "several".
    QString state(const char *table, const char *nameColumn, const QString &name)
    {
        // Every matching row is read, not only the first, so a name that exists twice shows as
        // "several" instead of hiding a duplicate.
        const QStringList rows = column(QString("SELECT existuje FROM %1 WHERE %2 = %3").arg(table, nameColumn, q(name)));
        if (rows.isEmpty())
            return "gone";
        if (rows.size() > 1)
            return "several";
        // Only the text "1" in existuje counts as live; any other value, such as "0", is taken as
        // retired.
        return rows[0] == "1" ? "live" : "retired";
    }
};

TEST_F(Retiring, ReferencedRecordsAreRetiredOthersDeleted)
{
    // One row of the table: which delete to call, where to find the record by name, and the state
    // it must be in afterwards.
    struct Case {
        const char *label;
        // Each Delete* takes the record's name and is expected to return true when it found a
        // record to retire or delete, and false when none matched.
        std::function<bool(const QString &)> remove;
        const char *table;
        const char *nameColumn;
        QString name;
        QString after;
    };
    const Case cases[] = {
        {"user with bills", DeleteUser, "uzivatelia", "uzivatel", "Pat O'Neil", "retired"},
        {"user without bills", DeleteUser, "uzivatelia", "uzivatel", "Unused user", "gone"},
        {"customer with bills", DeleteCustomer, "odberatelia", "nazov", "O'Neil s.r.o.", "retired"},
        {"customer without bills", DeleteCustomer, "odberatelia", "nazov", "Nový", "gone"},
        {"item on a bill line", DeleteItem, "polozky", "nazov", "Pilník O'Brien", "retired"},
        {"item without lines", DeleteItem, "polozky", "nazov", "Unused item", "gone"},
        {"item on a line of a deleted bill", DeleteItem, "polozky", "nazov", "Orphan line item", "gone"},
        {"account with bills", DeleteAccount, "ucty", "nazov", "Účet O'Neil", "retired"},
        {"account without bills", DeleteAccount, "ucty", "nazov", "Unused account", "gone"},
        {"note with bills", DeleteNote, "poznamky", "nazov", "Note O'Hara", "retired"},
        {"note without bills", DeleteNote, "poznamky", "nazov", "Unused note", "gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts from a live record, so a wrong result cannot come from the fixture.
        EXPECT_EQ(state(c.table, c.nameColumn, c.name), "live");
        EXPECT_TRUE(c.remove(c.name));
        EXPECT_EQ(state(c.table, c.nameColumn, c.name), c.after);
        // A retired record is never removed, and a second delete finds nothing.
        EXPECT_FALSE(c.remove(c.name));
        // The second call must not move the state on: a retired record stays retired instead of
        // being deleted once it is out of use.
        EXPECT_EQ(state(c.table, c.nameColumn, c.name), c.after);
    }
    // Bill 60 survives all eleven deletes, since every record it refers to is retired rather than
    // removed.
    EXPECT_EQ(count("faktury"), 1);
}

TEST_F(Retiring, ReferenceChecksAnswerFalseForAMissingId)
{
    struct Case {
        const char *label;
        std::function<bool()> check;
        bool expected;
    };
    // Pat O'Neil is live, so a lookup restricted to UserState::Retired finds no user and answers
    // false, while Live and Any find him. An empty id or the text "NULL" answers false.
    const Case cases[] = {
        {"user by name, live", [] { return UserHasBills("Pat O'Neil", UserState::Live); }, true},
        {"user by name, retired", [] { return UserHasBills("Pat O'Neil", UserState::Retired); }, false},
        {"user by name, any", [] { return UserHasBills("Pat O'Neil", UserState::Any); }, true},
        {"user id", [] { return UserIdHasBills("2"); }, true},
        {"user id, empty", [] { return UserIdHasBills(""); }, false},
        {"company of the issuer", [] { return CompanyHasBills("1"); }, true},
        {"company, NULL", [] { return CompanyHasBills("NULL"); }, false},
        {"customer", [] { return CustomerHasBills("10"); }, true},
        {"customer without bills", [] { return CustomerHasBills("11"); }, false},
        {"item", [] { return ItemHasBillLines("30"); }, true},
        {"item on an orphan line", [] { return ItemHasBillLines("32"); }, false},
        {"account", [] { return AccountHasBills("40"); }, true},
        {"account, empty", [] { return AccountHasBills(""); }, false},
        {"note", [] { return NoteHasBills("50"); }, true},
        {"note without bills", [] { return NoteHasBills("51"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.check(), c.expected);
    }
}

TEST_F(Retiring, DeleteAccountStaysInItsScope)
{
    addAccount(42, "Shared name");
    // Account 43 shares its name with 42 but is added with "10" as its last argument, the customer
    // whose scope is set next.
    addAccount(43, "Shared name", 0, "10");
    SetCustomerAccountScope("10");
    // Under customer 10's scope the delete matches only account 43. Own account 42 of the same
    // name is left, and so is own account 41, which this scope does not find.
    EXPECT_TRUE(DeleteAccount("Shared name"));
    EXPECT_EQ(column("SELECT ID FROM ucty WHERE nazov = 'Shared name'"), QStringList({"42"}));
    EXPECT_FALSE(DeleteAccount("Unused account"));  // an own account
    // The scope stays in force after the call that set it, so it is put back to own accounts
    // before the test ends.
    SetOwnAccountScope();
    EXPECT_EQ(count("ucty WHERE nazov = 'Unused account'"), 1);
}

TEST_F(Retiring, CategoriesGoOnlyWithoutLiveItems)
{
    addCategory(20, "Used 'live'");
    addCategory(21, "Used by retired");
    addItem(33, "Live item", "4", "20");
    // Item 34 is added with a trailing 0, the retired item its name describes, so no live item
    // uses category 21.
    addItem(34, "Retired item", "5", "21", 0);
    // A live item blocks the delete: the result is false, CategoryInUse agrees and the row stays.
    EXPECT_FALSE(DeleteCategory("Used 'live'"));
    EXPECT_TRUE(CategoryInUse("Used 'live'"));
    EXPECT_EQ(count("kategorie_poloziek WHERE ID = 20"), 1);
    EXPECT_TRUE(DeleteCategory("Used by retired"));
    EXPECT_EQ(count("kategorie_poloziek WHERE ID = 21"), 0);
    // A name with no category returns true, since nothing blocks the delete, and CategoryInUse
    // answers false for it.
    EXPECT_TRUE(DeleteCategory("No such category"));
    EXPECT_FALSE(CategoryInUse("No such category"));
}

TEST_F(Retiring, AFailedDeleteChangesNothingAndEndsTheTransaction)
{
    // This trigger makes every delete from odberatelia fail, so DeleteCustomer meets an error
    // inside its write.
    exec("CREATE TRIGGER keep BEFORE DELETE ON odberatelia BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_THROW(DeleteCustomer("Nový"), ESQLiteException);
    // After the throw, no transaction is left open and the customer row is unchanged, still live.
    EXPECT_FALSE(DbConnection->InTransaction());
    EXPECT_EQ(state("odberatelia", "nazov", "Nový"), "live");
    EXPECT_TRUE(DeleteNote("Unused note"));  // the next write can begin
}

// Bills 61 and 62 share the number "F'2" in different types. Lines and advance links tie the bills
// together, so deleting one bill can be checked against the rows of the others.
class DeletingBills : public Retiring {
protected:
    void SetUp() override
    {
        Retiring::SetUp();
        addBill({.id = 61, .number = "F'2", .issued = "2009-04-01"});
        addBill({.id = 62, .number = "F'2", .type = 2, .issued = "2009-04-02"});
        addBill({.id = 63, .number = "Z1", .type = 2, .issued = "2009-01-01"});
        addBill({.id = 64, .number = "F3", .issued = "2009-06-01"});
        addLine(61, 30);
        addLine(61, 31);
        addLine(64, 31);
        addAdvanceLink(61, 63);   // F'2 deducts Z1
        addAdvanceLink(64, 62);   // F3 deducts the advance bill F'2
        // Payment 90 belongs to bill 61; tests add more payments as they need them.
        addPayment(90, 61);
    }
};

// Payments used to stay behind, belonging to no bill and shown nowhere.
TEST_F(DeletingBills, DeleteBillRemovesPaymentsLinesAndLinks)
{
    addPayment(91, 61);
    addPayment(92, 64);
    const BillPaymentsSummary payments = PaymentsOfBill("61");  // what the delete question names
    EXPECT_EQ(payments.count, 2);
    // 20 is the sum in home currency of payments 90 and 91, as the fixture's addPayment seeds
    // them.
    EXPECT_DOUBLE_EQ(payments.homeSum, 20);
    // An empty id matches no bill and gives a zero count, not an error.
    EXPECT_EQ(PaymentsOfBill("").count, 0);
    EXPECT_TRUE(DeleteBillById("61", false));
    EXPECT_EQ(PaymentsOfBill("61").count, 0);
    EXPECT_EQ(count("faktury WHERE ID = 61"), 0);
    EXPECT_EQ(count("sp_polozky WHERE id_faktura = 61"), 0);
    EXPECT_EQ(count("sp_zalfaktury WHERE id_faktura = 61"), 0);
    EXPECT_EQ(count("uhrady WHERE id_faktura = 61"), 0);
    // Only payment 92 is left, because it belongs to bill 64.
    EXPECT_EQ(column("SELECT ID FROM uhrady"), QStringList({"92"}));
    // The advance bill of the same number and the other bills stay.
    EXPECT_EQ(column("SELECT ID FROM faktury ORDER BY ID"), QStringList({"60", "62", "63", "64"}));
    EXPECT_EQ(count("sp_polozky WHERE id_faktura = 64"), 1);
    EXPECT_EQ(count("sp_zalfaktury WHERE id_faktura = 64"), 1);
}

TEST_F(DeletingBills, DeleteBillFindsOnlyALiveBillOfItsType)
{
    // The second argument picks the bill type. With true, bill 64, added without a type, is not
    // found; with false, bill 62 of type 2 is not found.
    EXPECT_FALSE(DeleteBillById("64", true));
    EXPECT_FALSE(DeleteBillById("62", false));
    EXPECT_FALSE(DeleteBillById("99", false));
    // Unknown and empty ids return false without removing anything.
    EXPECT_FALSE(DeleteBillById("", false));
    // An id carrying extra SQL is expected to throw ESQLiteException rather than delete, and the
    // final count shows every bill still there.
    EXPECT_THROW(DeleteBillById("64 OR 1=1", false), ESQLiteException);
    // A bill retired by hand is not found either.
    exec("UPDATE faktury SET existuje = 0 WHERE ID = 64");
    EXPECT_FALSE(DeleteBillById("64", false));
    // Bills 60 to 64 are all still present.
    EXPECT_EQ(count("faktury"), 5);
}

// Two live bills of one number (a book from before numbers were kept
// unique): only the one named by its id goes, with its payments.
TEST_F(DeletingBills, DeleteBillTakesTheBillOfItsIdNotTheFirstOfItsNumber)
{
    // Bill 65 repeats the number of bill 64 in the same type.
    addBill({.id = 65, .number = "F3", .issued = "2009-07-01"});
    addLine(65, 30);
    addPayment(91, 65);
    EXPECT_TRUE(DeleteBillById("65", false));
    EXPECT_EQ(column("SELECT ID FROM faktury WHERE cislo = 'F3'"), QStringList({"64"}));
    // Payment 91 went with bill 65, while payment 90, on bill 61, stays.
    EXPECT_EQ(column("SELECT ID FROM uhrady ORDER BY ID"), QStringList({"90"}));
    EXPECT_EQ(count("sp_polozky WHERE id_faktura = 64"), 1);
    EXPECT_EQ(count("sp_polozky WHERE id_faktura = 65"), 0);
    EXPECT_EQ(count("sp_zalfaktury WHERE id_faktura = 64"), 1);
}

TEST_F(DeletingBills, DeleteBill_IsOneTransaction)
{
    addPayment(91, 61);
    // A failure at each step after the payments' deletion keeps them all.
    for (const char *table : {"faktury", "sp_polozky", "sp_zalfaktury"}) {
        SCOPED_TRACE(table);
        // The trigger aborts deletes on one table per round, so each step of DeleteBillById fails
        // once in turn.
        exec(QString("CREATE TRIGGER keep BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'kept'); END").arg(table));
        EXPECT_THROW(DeleteBillById("61", false), ESQLiteException);
        // The trigger is dropped at once because the next round creates one of the same name.
        exec("DROP TRIGGER keep");
        EXPECT_FALSE(DbConnection->InTransaction());
        EXPECT_EQ(count("faktury WHERE ID = 61"), 1);
        EXPECT_EQ(count("sp_polozky WHERE id_faktura = 61"), 2);
        EXPECT_EQ(count("sp_zalfaktury WHERE id_faktura = 61"), 1);
        // Both payments on bill 61 must be back after each failure.
        EXPECT_EQ(column("SELECT ID FROM uhrady WHERE id_faktura = 61 ORDER BY ID"), QStringList({"90", "91"}));
    }
}

TEST_F(DeletingBills, DeleteBillWarnsWhenDuplicatesOfTheTypeRemain)
{
    // ScriptedMessageBoxes records every box shown and answers them from a script; answerBox
    // queues OK for the one warning expected.
    bralvo::test::ScriptedMessageBoxes boxes;
    addBill({.id = 65, .number = "F3", .issued = "2009-07-01"});
    addBill({.id = 66, .number = "F3", .issued = "2009-08-01"});
    boxes.answerBox(bralvo::platform::kIdOk);
    // Deleting 64 leaves two live bills numbered F3 of the same type, so one warning is shown and
    // the delete still returns true.
    EXPECT_TRUE(DeleteBillById("64", false));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "There are some bralvos with the same number \"F3\" . Please contact us.");
    EXPECT_EQ(column("SELECT ID FROM faktury WHERE cislo = 'F3' ORDER BY ID"), QStringList({"65", "66"}));
}

TEST_F(DeletingBills, DeleteLinesLinksAndPaymentsById)
{
    // Each helper deletes by id alone and returns nothing to check; the counts show what went.
    DeleteBillLines("61");
    DeleteBillAdvanceLinks("61");
    DeletePayment("90");
    EXPECT_EQ(count("sp_polozky WHERE id_faktura = 61"), 0);
    EXPECT_EQ(count("sp_zalfaktury WHERE id_faktura = 61"), 0);
    EXPECT_EQ(count("uhrady"), 0);
    // Three lines remain: those of bills 60, 999 and 64.
    EXPECT_EQ(count("sp_polozky"), 3);
    // Payment ids behave like bill ids: extra SQL throws.
    EXPECT_THROW(DeletePayment("90 OR 1=1"), ESQLiteException);
}

} // namespace
