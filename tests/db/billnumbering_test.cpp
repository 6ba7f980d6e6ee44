// The numbering rule: a year's numbers among live bills, a number taken in
// any year and in any case, the last number in text order, the next
// number of a year's own series, counting.
#include "tests/db/recordsfixture.h"

#include "db/billnumbering.h"
#include "db/retiring.h"
#include "services/listhelpers.h"
#include "services/uitexts.h"
#include "tests/support/scriptedmessageboxes.h"

using namespace bralvo::db;

namespace {

class BillNumbering : public bralvo::test::RecordsDatabase {
protected:
    void SetUp() override
    {
        RecordsDatabase::SetUp();
        addBill({.id = 1, .number = "9", .issued = "2009-01-10"});
        addBill({.id = 2, .number = "10", .issued = "2009-02-10"});
        addBill({.id = 3, .number = "O'1", .issued = "2009-03-10"});
        addBill({.id = 4, .number = "Z1", .type = 2, .issued = "2009-03-10"});
        addBill({.id = 5, .number = "9", .type = 2, .issued = "2009-04-10"});
        addBill({.id = 6, .number = "77", .issued = "2009-05-10", .live = 0});
        addBill({.id = 7, .number = "1", .issued = "2010-01-10"});
    }
};

TEST_F(BillNumbering, NumberExistsPerTypeYearAndLiveRow)
{
    struct Case { QString number, year; bool advance, exists; };
    const Case cases[] = {
        {"9", "2009", false, true},    {"9", "2009", true, true},   // once as bill, once as advance bill
        {"10", "2009", true, false},   {"Z1", "2009", false, false},
        {"9", "2010", false, false},   {"1", "2010", false, true},  // numbers are per year
        {"77", "2009", false, false},                               // a retired bill never blocks
        {"O'1", "2009", false, true},  {"09", "2009", false, false},
        {"9", "09", false, false},     {"9", "", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BillNumberExists(c.number, c.year, c.advance), c.exists) << c.number << " " << c.year;
}

TEST_F(BillNumbering, NumberIsTakenInAnyYearByALiveBillOfTheType)
{
    struct Case { QString number, year; bool advance, taken; QString otherYearId, otherYearDate; };
    const Case cases[] = {
        {"1", "2009", false, true, "7", "10.01.2010"},  // only 2010 has it
        {"1", "2010", false, true, "", ""},             // its own year is no other year
        {"9", "2010", false, true, "1", "10.01.2009"},
        {"9", "2010", true, true, "5", "10.04.2009"},   // the advance bill's series
        {"10", "2010", true, false, "", ""},            // a bill's number is free for advance bills
        {"77", "2010", false, false, "", ""},           // a retired bill never takes a number
        {"O'1", "2010", false, true, "3", "10.03.2009"},
        {"09", "2010", false, false, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BillNumberTaken(c.number, c.advance), c.taken) << c.number;
        const auto other = BillNumberInOtherYear(c.number, c.year, c.advance);
        EXPECT_EQ(other ? other->id + " " + other->number + " " + other->issueDate : QString(),
                  c.otherYearId.isEmpty() ? QString() : c.otherYearId + " " + c.number + " " + c.otherYearDate)
            << c.number << " " << c.year;
    }
    // A bill whose date reads as no year is another year's for every year.
    exec("UPDATE faktury SET datum_vystavenia = 'bad' WHERE id = 7");
    EXPECT_EQ(BillNumberInOtherYear("1", "2010", false)->issueDate, "bad");
}

// The next number after the year's last, or the year's first, passes by
// numbers another year's bills carry.
TEST_F(BillNumbering, NextNumberSkipsNumbersOfEveryYear)
{
    const QString first = bralvo::services::RemoveDiacritics(bralvo::services::MessageText(170)).left(2).toUpper();
    addBill({.id = 8, .number = "2", .issued = "2009-06-10"});
    addBill({.id = 9, .number = "3", .issued = "2009-06-11", .live = 0});
    addBill({.id = 10, .number = first + "1100001", .issued = "2009-12-20"});
    addBill({.id = 11, .number = first + "1200001", .type = 2, .issued = "2009-12-20"});
    struct Case { bool advance; QString year, next; };
    const Case cases[] = {
        {false, "2010", "3"},                  // "1" of 2010, "2" of 2009, "3" retired
        {false, "2011", first + "1100002"},   // a bill of 2009 carries the first of 2011
        {false, "2012", first + "1200001"},   // only an advance bill has it
        {true, "2009", "Z2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBillNumber(c.advance, c.year), c.next) << c.year;
}

TEST_F(BillNumbering, LastNumberSortsAsText)
{
    EXPECT_EQ(GetLastBillNumber(false, "2009"), "O'1");
    exec("DELETE FROM faktury WHERE id = 3");
    EXPECT_EQ(GetLastBillNumber(false, "2009"), "9");  // "9" after "10"
    EXPECT_EQ(GetLastBillNumber(true, "2009"), "Z1");
    EXPECT_EQ(GetLastBillNumber(true, "2011"), "");
}

TEST_F(BillNumbering, IncrementKeepsPrefixAndWidth)
{
    const std::pair<QString, QString> cases[] = {
        {"2009/009", "2009/010"}, {"FA007", "FA008"}, {"99", "100"}, {"FA", "FA1"}, {"", "1"}, {"A-1/B9", "A-1/B10"},
    };
    for (const auto &[number, next] : cases)
        EXPECT_EQ(IncrementBillNumber(number), next) << number;
}

TEST_F(BillNumbering, CountsLiveBillsByTypeAndYear)
{
    struct Case { QString type, year; int count; };
    const Case cases[] = {
        {"0", "", 6}, {"1", "", 4}, {"2", "", 2}, {"1", "2009", 3}, {"0", "2010", 1}, {"2", "2010", 0},
        {"1) OR (1=1", "", 0}, {"1", "'2009'", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountBills(c.type, c.year), c.count) << c.type << " " << c.year;
}

TEST_F(BillNumbering, DeleteBillUsesTheSameRule)
{
    bralvo::test::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(DeleteBillById("6", false));  // retired
    EXPECT_FALSE(DeleteBillById("5", false));  // an advance bill
    EXPECT_TRUE(DeleteBillById("5", true));
    EXPECT_TRUE(BillNumberExists("9", "2009", false));
    EXPECT_FALSE(BillNumberExists("9", "2009", true));
}


// Books stored before numbers were unique in every year and in any case:
// a bill dated back into last year keeps this year's number, a lowercase
// number stands beside the series. Each year's next number still
// continues that year's own series.
class StoredBooks : public bralvo::test::RecordsDatabase {
protected:
    void SetUp() override
    {
        RecordsDatabase::SetUp();
        fa = bralvo::services::RemoveDiacritics(bralvo::services::MessageText(170)).left(2).toUpper();
        za = bralvo::services::RemoveDiacritics(bralvo::services::MessageText(210)).left(2).toUpper();
        int id = 0;
        const auto bill = [&](const QString &number, const char *issued, int type = 1, int live = 1) {
            addBill({.id = ++id, .number = number, .type = type, .issued = issued, .live = live});
        };
        bill(fa + "2500119", "2025-11-28");
        bill(fa + "2600014", "2025-12-20");  // backdated, sorts last in 2025
        bill(fa + "2500120", "2025-12-02");
        bill(fa + "2600009", "2026-01-05");
        bill(fa + "2600013", "2026-01-20");
        bill(fa + "2600021", "2026-01-22", 1, 0);  // retired: no series
        bill(fa + "2700001", "2027-01-04");
        bill(fa.toLower() + "2700002", "2027-01-05");  // the series in lowercase
        bill(fa + "2499999", "2024-12-10");
        bill(fa + "24100000", "2024-12-11");  // a serial grown by a digit
        bill("2023/007", "2023-05-01");
        bill("2023/010", "2023-06-01");
        bill(fa + "2400001", "2023-12-30");  // next year's series dated back
        bill(fa + "2800001", "2027-12-30");  // the only bill of 2028's series
        bill(fa + "2199999", "2021-06-01");
        bill(fa + "25001", "2022-03-01");  // no serial of five digits: a scheme of its own
        bill(za + "2600003", "2026-02-01", 2);
        bill(za + "2600004", "2025-12-30", 2);  // the advance bills' own backdated number
    }
    QString fa, za;
};

TEST_F(StoredBooks, EachYearsNextNumberContinuesItsOwnSeries)
{
    struct Case { bool advance; QString year, next; };
    const Case cases[] = {
        {false, "2025", fa + "2500121"},   // not after the backdated number sorting last
        {false, "2026", fa + "2600015"},   // 14 is carried by the 2025 bill
        {false, "2027", fa + "2700003"},   // the lowercase number counts, in capitals
        {false, "2024", fa + "24100001"},  // serials compare by value
        {false, "2023", "2023/011"},       // the year's own scheme, past 2024's number
        {false, "2028", fa + "2800002"},   // the series' first is carried by 2027
        {false, "2021", fa + "21100000"},  // the serial grows, never the year
        {false, "2022", fa + "25002"},
        {false, "2029", fa + "2900001"},
        {true, "2026", za + "2600005"},
        {true, "2025", za + "2500001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBillNumber(c.advance, c.year), c.next) << c.year << " " << c.advance;
    // The shape of the list: the last number as text is still the old one.
    EXPECT_EQ(GetLastBillNumber(false, "2025"), fa + "2600014");
}

TEST_F(StoredBooks, NumbersAreTakenWithoutRegardToCase)
{
    addBill({.id = 50, .number = QString::fromUtf8("č-1"), .issued = "2027-02-01"});
    struct Case { QString number, year; bool inYear, exact, taken; QString otherYear; };
    const Case cases[] = {
        {fa.toLower() + "2700001", "2027", true, false, true, ""},
        {fa + "2700001", "2027", true, true, true, ""},
        {fa + "2700002", "2027", true, false, true, ""},
        {fa.toLower() + "2700001", "2026", false, false, true, fa + "2700001 04.01.2027"},
        {fa.left(1) + fa.right(1).toLower() + "2600014", "2026", false, false, true, fa + "2600014 20.12.2025"},
        {QString::fromUtf8("Č-1"), "2027", true, false, true, ""},  // beyond ASCII
        {fa.toLower() + "2600021", "2026", false, false, false, ""},  // retired
        {za.toLower() + "2600003", "2026", false, false, false, ""},  // the bill's series only
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BillNumberHeldInYear(c.number, c.year, false), c.inYear) << c.number;
        EXPECT_EQ(BillNumberExists(c.number, c.year, false), c.exact) << c.number;
        EXPECT_EQ(BillNumberTaken(c.number, false), c.taken) << c.number;
        const auto other = BillNumberInOtherYear(c.number, c.year, false);
        EXPECT_EQ(other ? other->number + " " + other->issueDate : QString(), c.otherYear) << c.number;
    }
    EXPECT_TRUE(BillNumberHeldInYear(za.toLower() + "2600003", "2026", true));
}

} // namespace
