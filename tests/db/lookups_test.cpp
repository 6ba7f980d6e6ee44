// Lookups and existence checks: their result conventions ("" versus
// "NULL" versus an id), live versus retired rows, apostrophes in names,
// the advance-bill queries and the password check.
#include "tests/db/rulesfixture.h"

#include "db/accountscope.h"
#include "db/esqliteexception.h"
#include "db/lookups.h"
#include "services/uitexts.h"
#include "tests/support/scriptedmessageboxes.h"

#include <functional>

using namespace bralvo::db;

namespace {

// Fixture that seeds, on top of the rules database, names and logins containing apostrophes, as
// well as one row per table that the tests expect to be ignored as retired; the rows passed a
// trailing 0 are the ones the cases below treat as retired.
class Lookups : public bralvo::test::RulesDatabase {
protected:
    void SetUp() override
    {
        RulesDatabase::SetUp();
        // Both the name and the login hold an apostrophe, so any lookup that put the text into SQL
        // without quoting it would fail or match nothing.
        addUser(2, "Pat O'Neil", "o'neil");
        addUser(3, "Old Pat", "oldpat", "", 0);
        addCustomer(10, "O'Neil s.r.o.", "111");
        addCustomer(11, "Retired Ltd", "222", 0);
        // The identification number is the text "NULL", which GetCustomerKeyById("12") turns into
        // an empty key rather than "No Ico - NULL".
        addCustomer(12, "No Ico", "NULL");
        addCategory(20, "Pílky 'A'");
        addItem(30, "Pilník O'Brien", "P'1", "20");
        addItem(31, "Old file", "OLD", "20", 0);
        addAccount(40, "Účet O'Neil");
        // Account 41 belongs to customer 10, so it is seen only after
        // SetCustomerAccountScope("10"). Under the default scope, AccountExists and GetAccountId
        // do not find it.
        addAccount(41, "Customer's account", 0, "10");
        // An own account that is also retired, so it stays hidden whatever the scope.
        addAccount(42, "Retired account", 1, "NULL", 0);
        addNote(50, "Note O'Hara");
        addNote(51, "Retired note", 0);
    }
};

// Every existence check matches the whole name exactly and with case, skips retired rows, and
// treats apostrophes and SQL-like text only as characters.
TEST_F(Lookups, ExistenceChecksFindLiveRowsByExactNameWithApostrophes)
{
    // The check is held as a lambda so that it runs inside the loop, under its own trace label,
    // rather than when the array is built.
    struct Case {
        const char *label;
        std::function<bool()> check;
        bool expected;
    };
    // The demo user is found without being added here, so it comes from the base fixture.
    // ItemNameTaken is the one check that can be told to count retired rows as well. AccountExists
    // is answered in the default own-account scope.
    const Case cases[] = {
        {"user", [] { return UserNameExists("Pat O'Neil"); }, true},
        {"user other case", [] { return UserNameExists("pat o'neil"); }, false},
        {"retired user", [] { return UserNameExists("Old Pat"); }, false},
        {"demo user", [] { return UserNameExists(DemoUserName); }, true},
        {"login", [] { return LoginExists("o'neil"); }, true},
        {"retired login", [] { return LoginExists("oldpat"); }, false},
        {"customer", [] { return CustomerExists("O'Neil s.r.o."); }, true},
        {"retired customer", [] { return CustomerExists("Retired Ltd"); }, false},
        {"item", [] { return ItemExists("Pilník O'Brien"); }, true},
        {"retired item", [] { return ItemExists("Old file"); }, false},
        {"item taken, live only", [] { return ItemNameTaken("Old file", false); }, false},
        {"item taken, retired too", [] { return ItemNameTaken("Old file", true); }, true},
        {"item taken, live", [] { return ItemNameTaken("Pilník O'Brien", false); }, true},
        {"category", [] { return CategoryExists("Pílky 'A'"); }, true},
        {"category missing", [] { return CategoryExists("Pílky"); }, false},
        {"own account", [] { return AccountExists("Účet O'Neil"); }, true},
        {"customer's account outside own scope", [] { return AccountExists("Customer's account"); }, false},
        {"retired account", [] { return AccountExists("Retired account"); }, false},
        {"note", [] { return NoteExists("Note O'Hara"); }, true},
        {"retired note", [] { return NoteExists("Retired note"); }, false},
        {"injection text is only a name", [] { return CustomerExists("x') OR (1=1"); }, false},
    };
    for (const Case &c : cases) {
        // Without the trace, a failing EXPECT_EQ would not say which row of the table failed.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.check(), c.expected);
    }
}

// Pins down what each lookup returns when nothing matches: most return "", while the category and
// item lookups return the text "NULL". Lookups by id (customer name and key) also find retired
// rows; lookups by name do not.
TEST_F(Lookups, SingleValueLookupsKeepTheirNotFoundConvention)
{
    // Two bills share the number F'1 in 2009. Only the advance flag passed to GetBillId decides
    // between id 60 and the type-2 bill 61.
    addBill({.id = 60, .number = "F'1", .issued = "2009-03-05"});
    addBill({.id = 61, .number = "F'1", .type = 2, .issued = "2009-04-01"});
    struct Case {
        const char *label;
        std::function<QString()> lookup;
        QString expected;
    };
    // GetCategoryId gives "NULL" for an unknown name but "" when asked for the name "NULL" itself.
    // GetBillId gives "" for an empty number or for a year that is not four digits, e.g. "09". A
    // customer key has the form "name - identification number".
    const Case cases[] = {
        {"admin name, none", [] { return GetAdminUserName(); }, ""},
        {"admin login, none", [] { return GetAdminLogin(); }, ""},
        {"user name by login", [] { return GetUserNameByLogin("o'neil"); }, "Pat O'Neil"},
        {"user id by login", [] { return GetUserIdByLogin("o'neil"); }, "2"},
        {"retired login", [] { return GetUserIdByLogin("oldpat"); }, ""},
        {"customer id", [] { return GetCustomerId("O'Neil s.r.o."); }, "10"},
        {"customer id, empty name", [] { return GetCustomerId(""); }, ""},
        {"customer id, retired", [] { return GetCustomerId("Retired Ltd"); }, ""},
        {"customer id by key", [] { return GetCustomerIdByKey("O'Neil s.r.o. - 111"); }, "10"},
        {"customer id by key, empty", [] { return GetCustomerIdByKey(""); }, ""},
        {"customer name of a retired id", [] { return GetCustomerName("11"); }, "Retired Ltd"},
        {"customer name, empty id", [] { return GetCustomerName(""); }, ""},
        {"customer key of a retired id", [] { return GetCustomerKeyById("11"); }, "Retired Ltd - 222"},
        {"customer key, NULL ico", [] { return GetCustomerKeyById("12"); }, ""},
        {"customer key, unknown id", [] { return GetCustomerKeyById("999"); }, ""},
        {"account id", [] { return GetAccountId("Účet O'Neil"); }, "40"},
        {"account id outside scope", [] { return GetAccountId("Customer's account"); }, ""},
        {"note id", [] { return GetNoteId("Note O'Hara"); }, "50"},
        {"note id, retired", [] { return GetNoteId("Retired note"); }, ""},
        {"category id", [] { return GetCategoryId("Pílky 'A'"); }, "20"},
        {"category id, missing", [] { return GetCategoryId("Pílky"); }, "NULL"},
        {"category id of NULL", [] { return GetCategoryId("NULL"); }, ""},
        {"item id", [] { return GetItemId("Pilník O'Brien"); }, "30"},
        {"item id, empty", [] { return GetItemId(""); }, "NULL"},
        {"item id, retired", [] { return GetItemId("Old file"); }, "NULL"},
        {"item id by code", [] { return GetItemIdByCode("P'1"); }, "30"},
        {"item id by code, empty", [] { return GetItemIdByCode(""); }, "NULL"},
        {"bill id", [] { return GetBillId("F'1", "2009", false); }, "60"},
        {"advance bill id, same number", [] { return GetBillId("F'1", "2009", true); }, "61"},
        {"bill id, other year", [] { return GetBillId("F'1", "2010", false); }, ""},
        {"bill id, empty number", [] { return GetBillId("", "2009", false); }, ""},
        {"bill id, year not four digits", [] { return GetBillId("F'1", "09", false); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.lookup(), c.expected);
    }
}

TEST_F(Lookups, GetCustomerKeyById_EmptyIdGivesEmptyInsteadOfInvalidSql)
{
    // An empty id must neither throw nor reach SQL; it yields an empty key.
    EXPECT_NO_THROW(EXPECT_EQ(GetCustomerKeyById(""), ""));
}

// An id that is not a plain number throws ESQLiteException instead of being placed in a query.
TEST_F(Lookups, IdsThatAreNotNumbersAreRefused)
{
    EXPECT_THROW(GetCustomerName("1 OR 1=1"), ESQLiteException);
    EXPECT_THROW(BillIdExists("7; DROP TABLE faktury"), ESQLiteException);
}

// The scope is process state: after SetCustomerAccountScope("10") only customer 10's accounts are
// visible and own ones are hidden, until SetOwnAccountScope switches back.
TEST_F(Lookups, AccountLookupsFollowTheAccountScope)
{
    SetCustomerAccountScope("10");
    EXPECT_TRUE(AccountExists("Customer's account"));
    EXPECT_EQ(GetAccountId("Customer's account"), "41");
    EXPECT_FALSE(AccountExists("Účet O'Neil"));
    SetOwnAccountScope();
    EXPECT_EQ(GetAccountId("Účet O'Neil"), "40");
}

// The scope's filter text embeds the customer id as a bare number, which is why the id is checked
// before the scope changes.
TEST_F(Lookups, AccountScopeIsBuiltFromACheckedId)
{
    SetCustomerAccountScope("10");
    EXPECT_EQ(AccountFilter(), "(id_odberatel = 10) AND (je_uzivatelsky = 0)");
    EXPECT_EQ(AccountIsOwn(), "0");
    EXPECT_EQ(AccountCustomerId(), "10");
    // Each bad id throws, and the check after it shows that the scope set before, customer 10, is
    // left untouched.
    for (const char *bad : {"", "NULL", "10) OR (1=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SetCustomerAccountScope(bad), ESQLiteException);
        EXPECT_EQ(AccountCustomerId(), "10");
    }
    SetOwnAccountScope();
    EXPECT_EQ(AccountFilter(), "(je_uzivatelsky = 1)");
    EXPECT_EQ(AccountIsOwn(), "1");
    // In own scope the customer id is reported as the text "NULL", not as "".
    EXPECT_EQ(AccountCustomerId(), "NULL");
}

// Only live users are counted: the retired Old Pat is left out. Admin checks look for a row with
// the admin flag.
TEST_F(Lookups, UserCountsAndAdminFollowTheLiveRows)
{
    EXPECT_EQ(CountUsers(), 2);  // the demo user and Pat
    EXPECT_FALSE(AdminUserExists());
    EXPECT_FALSE(AdminHasPassword());
    EXPECT_TRUE(DemoUserExists());

    addUser(4, "Boss", "boss", "5f933566e6a228758725650790720349");
    // The admin flag is set directly in the table after the user is added.
    exec("UPDATE uzivatelia SET admin = 1 WHERE ID = 4");
    EXPECT_TRUE(AdminUserExists());
    EXPECT_TRUE(AdminHasPassword());
    EXPECT_EQ(GetAdminUserName(), "Boss");
    EXPECT_EQ(GetAdminLogin(), "boss");
    EXPECT_EQ(CountUsers(), 3);
    // "" and "NULL" answer false quietly here, unlike the non-numeric ids that throw.
    EXPECT_FALSE(BillIdExists(""));
    EXPECT_FALSE(BillIdExists("NULL"));
}

// With the database closed, the user checks return fixed answers: an admin is assumed to exist,
// there is no demo user, and the count is 0. Other lookups throw with a user-facing message.
TEST_F(Lookups, ClosedDatabaseAnswersWithoutAQuery)
{
    CloseDatabase();
    EXPECT_TRUE(AdminUserExists());
    EXPECT_FALSE(DemoUserExists());
    EXPECT_EQ(CountUsers(), 0);
    try {
        CustomerExists("x");
        FAIL() << "no error";
    } catch (const ESQLiteException &e) {
        EXPECT_EQ(e.userText(), QString::fromUtf8("Databáza nie je otvorená."));
    }
}

// CheckPassword finds the live user by login and compares the stored text with the typed
// password's digest.
TEST_F(Lookups, CheckPasswordComparesLowerCaseDigestsOfWindows1250Bytes)
{
    // Digests worked out independently: MD5("password") and MD5 of the
    // Windows-1250 bytes of "Žltý kôň".
    addUser(4, "Jan", "jan", "5f933566e6a228758725650790720349");
    // Same digest as Jan's but in upper case; because the comparison is plain text, it fails.
    addUser(5, "Eva", "eva", "5F4DCC3B5AA765D61D8327DEB882CF99");
    addUser(6, "Zofia", "zofia", "5bf005359ea2799604b8fabcc55a2fdb");
    addUser(7, "Gone", "gone", "", 0);
    // Pat's password is written directly so the apostrophe login is also checked.
    exec("UPDATE uzivatelia SET password = '5f933566e6a228758725650790720349' WHERE ID = 2");
    struct Case {
        QString login, typed;
        bool expected;
    };
    // An empty stored password accepts any typed text. A retired or unknown login fails even when
    // the typed text is empty.
    const Case cases[] = {
        {"jan", "password", true},
        {"jan", "Password", false},
        {"jan", "", false},
        {"eva", "password", false},          // upper-case hex never matches
        {"zofia", "Žltý kôň", true},
        {"zofia", "Zlty kon", false},
        {"o'neil", "password", true},
        {"demo", "anything at all", true},   // empty stored password
        {"demo", "", true},
        {"gone", "", false},                 // retired
        {"nobody", "", false},
    };
    for (const Case &c : cases) {
        // The trace names both login and typed text, because several cases share a login.
        SCOPED_TRACE((c.login + " / " + c.typed).toStdString());
        EXPECT_EQ(CheckPassword(c.login, c.typed), c.expected);
    }
}

// Adds type-2 advance bills (one retired, one dated 2010) and two type-1 bills. Both type-1 bills
// are linked to advance bill 71 through addAdvanceLink(bill, advance).
class AdvanceBills : public Lookups {
protected:
    void SetUp() override
    {
        Lookups::SetUp();
        // The .due values reappear in the advance keys that GetAdvanceBillId parses.
        addBill({.id = 70, .number = "Z'1", .type = 2, .issued = "2009-01-10", .due = 100});
        addBill({.id = 71, .number = "Z2", .type = 2, .issued = "2009-02-10", .due = 120.5});
        addBill({.id = 72, .number = "Z3", .type = 2, .issued = "2009-02-11", .due = 50, .live = 0});
        addBill({.id = 73, .number = "Z4", .type = 2, .issued = "2010-01-01", .due = 7});
        addBill({.id = 74, .number = "B1", .type = 1, .issued = "2009-03-01"});
        addBill({.id = 75, .number = "B2", .type = 1, .issued = "2009-03-02"});
        addAdvanceLink(74, 71);
        addAdvanceLink(75, 71);
    }
};

// IsAdvanceBillUsed is true whenever the number cannot be taken as a free advance bill of that
// year: it was deducted, is retired, belongs to another year, is not type 2, or the year is
// malformed, such as "20x9".
TEST_F(AdvanceBills, IsAdvanceBillUsed_QuotesTheNumber)
{
    struct Case {
        QString number, year;
        bool used;
    };
    const Case cases[] = {
        {"Z'1", "2009", false},  // free; the apostrophe is only text
        {"Z2", "2009", true},    // deducted on B1
        {"Z3", "2009", true},    // retired
        {"Z4", "2009", true},    // other year
        {"Z4", "2010", false},
        {"B1", "2009", true},    // not an advance bill
        {"Z'1", "20x9", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.number + " " + c.year).toStdString());
        EXPECT_EQ(IsAdvanceBillUsed(c.number, c.year), c.used);
    }
}

// The key is "number - due EUR", with the due amount written as SQLite renders a real. So 100 must
// appear as "100.0", and "Z'1 - 100 EUR" matches nothing.
TEST_F(AdvanceBills, AdvanceKeysUseSQLiteNumberText)
{
    EXPECT_EQ(GetAdvanceBillId("Z'1 - 100.0 EUR", "2009"), "70");
    EXPECT_EQ(GetAdvanceBillId("Z2 - 120.5 EUR", "2009"), "71");
    EXPECT_EQ(GetAdvanceBillId("Z3 - 50.0 EUR", "2009"), "");   // retired
    EXPECT_EQ(GetAdvanceBillId("Z'1 - 100.0 EUR", "2010"), "");
    EXPECT_EQ(GetAdvanceBillId("Z'1 - 100 EUR", "2009"), "");
}

// Advance 71 is deducted on both B1 and B2, and B1 is the number returned. An advance with no
// link, or an empty id, gives no value.
TEST_F(AdvanceBills, FindBillUsingAdvanceGivesTheDeductingBill)
{
    EXPECT_EQ(FindBillUsingAdvance("71").value_or("<none>"), "B1");
    EXPECT_FALSE(FindBillUsingAdvance("70").has_value());
    EXPECT_FALSE(FindBillUsingAdvance("").has_value());
}

// A warning appears only when more than one live bill of the same kind (ordinary or advance,
// chosen by the flag) has the same number in the same year.
TEST_F(AdvanceBills, WarnDuplicateBillNumber_CountsOnlyTheBillsType)
{
    // Records each message box shown and answers it from a scripted queue.
    bralvo::test::ScriptedMessageBoxes boxes;
    addBill({.id = 80, .number = "B'1", .type = 1, .issued = "2009-05-01"});
    addBill({.id = 81, .number = "B'1", .type = 2, .issued = "2009-05-02"});
    WarnDuplicateBillNumber("B'1", "2009", false);  // one bill, one advance bill: fine
    WarnDuplicateBillNumber("B'1", "2009", true);
    EXPECT_TRUE(boxes.boxes().empty());

    addBill({.id = 82, .number = "B'1", .type = 1, .issued = "2009-06-01", .live = 0});
    WarnDuplicateBillNumber("B'1", "2009", false);  // retired rows do not count
    EXPECT_TRUE(boxes.boxes().empty());

    addBill({.id = 83, .number = "B'1", .type = 1, .issued = "2009-07-01"});
    // The answer is queued before the call, because the box waits for it.
    boxes.answerBox(bralvo::platform::kIdOk);
    WarnDuplicateBillNumber("B'1", "2009", false);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].flags, 16);
    // The number is quoted inside the text exactly as stored, apostrophe included.
    EXPECT_EQ(boxes.boxes()[0].text, "There are some bralvos with the same number \"B'1\" . Please contact us.");

    // An empty number, or a year without duplicates, shows no further box, so the count stays at
    // 1.
    WarnDuplicateBillNumber("", "2009", false);
    WarnDuplicateBillNumber("B'1", "2010", false);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

} // namespace
